// Setting up a character's looks: 30 characters made from the character template and set up
// the way their owners do it (looks and clothes initialised, the body rebuilt from the record,
// the clothes updated), against the floor of making the same character and hair templates
// bare. The target: the set-up costs at most 1.5 times the bare copies.
//
// Dressing all twelve slots (garments grafted, rigid items attached) against making the same
// item templates and parenting them bare: at most 2 times. And 30 walking characters' pose
// corrections and sway after animation against their animators' own evaluation: at most 0.3
// times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/game_session.h"
#include "engine/anim/animator.h"
#include "engine/resource/resources.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/world.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/looks/cs_hair.h"
#include "game/looks/cs_skirt.h"
#include "game/looks/cs_tail.h"
#include "tests/game/looks/model_entry_stand_in.h"

namespace {

constexpr int characters = 30;

const char* const manager_json = R"({"name": "gui_main", "components": [{"type": "cs_main",
  "underwear_index": "xml/underwear", "clothes_index": "xml/clothes", "item_index": "xml/items",
  "food_index": "xml/food", "recipe_index": "xml/recipes", "message_index": "xml/message",
  "system_index": "xml/system", "xml_lang": "xml/lang", "xml_hair": "xml/hair"}]})";

const char* const character_json = R"({"name": "npc", "model": "models/chara", "components": [
  {"type": "animator", "controller": "anim/chara"}, {"type": "cs_clothes"},
  {"type": "cs_customize", "hair": "ponytail", "hcolor": "pink", "eye_color": "green",
   "tex_eyes_std": "textures/chars/eyes_std", "tex_eyes_light": "textures/chars/eyes_light",
   "tex_ebrows_std": "textures/chars/ebrows_std", "tex_empty": "textures/chars/tex_empty"}]})";

struct looks_rig {
    bench::game_session s;
    engine::object* character = nullptr;
    engine::object* hair = nullptr;

    looks_rig() {
        game::testing::install_model_entry();
        std::vector<engine::object*> made;
        engine::scene_file::load_text(*s.w, manager_json, "bench", made);
        s.w->adopt(made);
        made.clear();
        engine::scene_file::load_text(*s.w, character_json, "bench", made);
        character = made.front();  // left dormant: a template of our own
        hair = engine::resources::load_template("templates/hair/pf_hair_ponytail");
        s.frames(1);
    }

    void clear(std::vector<engine::object*>& made) {
        for (engine::object* o : made) s.w->destroy(o);
        made.clear();
        s.frames(1);
    }
};

void BM_SetUp30Characters(benchmark::State& state) {
    looks_rig rig;
    std::vector<engine::object*> made;
    for (auto _ : state) {
        for (int i = 0; i < characters; ++i) {
            engine::object* o = rig.s.w->instantiate(*rig.character);
            auto* looks = o->get<game::cs_customize>();
            auto* clothes = o->get<game::cs_clothes>();
            looks->f_initialize();
            clothes->f_initialize();
            looks->f_body_rebuild();
            clothes->f_clothes_update();
            made.push_back(o);
        }
        state.PauseTiming();
        rig.clear(made);
        state.ResumeTiming();
    }
    state.counters["per_character"] = benchmark::Counter(
        characters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SetUp30Characters)->Unit(benchmark::kMillisecond);

void BM_Instantiate30CharactersAndHairBare(benchmark::State& state) {
    looks_rig rig;
    std::vector<engine::object*> made;
    for (auto _ : state) {
        for (int i = 0; i < characters; ++i) {
            made.push_back(rig.s.w->instantiate(*rig.character));
            made.push_back(rig.s.w->instantiate(*rig.hair));
        }
        state.PauseTiming();
        rig.clear(made);
        state.ResumeTiming();
    }
    state.counters["per_character"] = benchmark::Counter(
        characters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Instantiate30CharactersAndHairBare)->Unit(benchmark::kMillisecond);

// The avatar's record with every slot filled: garments, a hat, a tail, both wrists and a pair.
void fill_record() {
    game::cs_main::player.equip = {"11001", "10010", "70001", "72000", "80002", "60003",
                                   "81001", "51013", "0",     "55010", "55101", "52007"};
}

const char* const item_templates[] = {
    "templates/clothes/pf_skirt_800", "templates/clothes/pf_shirt_long",
    "templates/clothes/pf_shoes_720", "templates/tails/pf_tail_810",
    "templates/hats/pf_hat_510",      "templates/wrists/pf_wrist_550",
    "templates/wrists/pf_wrist_551",  "templates/hats/pf_hat_520",
    "templates/hats/pf_hat_520"};

engine::object* dressed_avatar(looks_rig& rig) {
    engine::object* o = rig.s.w->instantiate(*rig.character);
    o->name = "obj_player";
    auto* looks = o->get<game::cs_customize>();
    auto* clothes = o->get<game::cs_clothes>();
    looks->f_initialize();
    clothes->f_initialize();
    looks->f_body_rebuild();
    return o;
}

// A character's first dressing, as its owner's set-up does it (a character already wearing a
// tail would also rebuild its hair first).
void BM_DressTwelveSlots(benchmark::State& state) {
    looks_rig rig;
    fill_record();
    std::vector<engine::object*> made;
    for (auto _ : state) {
        state.PauseTiming();
        engine::object* o = dressed_avatar(rig);
        made.push_back(o);
        state.ResumeTiming();
        o->get<game::cs_clothes>()->f_clothes_update();
        state.PauseTiming();
        rig.clear(made);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DressTwelveSlots)->Unit(benchmark::kMillisecond);

void BM_ItemTemplatesBare(benchmark::State& state) {
    looks_rig rig;
    fill_record();
    engine::object* o = dressed_avatar(rig);
    engine::object* chest = o->find_child("body/metarig/hips/spine/chest");
    std::vector<engine::object*> templates;
    for (const char* path : item_templates)
        templates.push_back(engine::resources::load_template(path));
    std::vector<engine::object*> made;
    for (auto _ : state) {
        for (engine::object* t : templates) {
            engine::object* item = rig.s.w->instantiate(*t);
            item->set_parent(chest, true);
            made.push_back(item);
        }
        state.PauseTiming();
        rig.clear(made);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ItemTemplatesBare)->Unit(benchmark::kMillisecond);

// 30 dressed avatars walking, for the benchmarks below.
struct walkers {
    looks_rig rig;
    std::vector<engine::object*> people;
    std::vector<engine::animator*> anims;
    walkers() {
        fill_record();
        for (int i = 0; i < characters; ++i) {
            engine::object* o = dressed_avatar(rig);
            o->get<game::cs_clothes>()->f_clothes_update();
            o->get<engine::animator>()->play("metarig|Walk", 0);
            people.push_back(o);
            anims.push_back(o->get<engine::animator>());
        }
        rig.s.frames(2);
    }
};

// The components that correct and sway each character after animation, in frame order.
std::vector<engine::component*> after_animation(const walkers& w) {
    std::vector<engine::component*> after;
    for (engine::object* o : w.people) {
        after.push_back(o->get<game::cs_customize>());
        if (auto* skirt = o->get<game::cs_skirt>()) after.push_back(skirt);
        engine::object* hair = o->get<game::cs_customize>()->obj_hair.get();
        if (auto* h = hair ? hair->get<game::cs_hair>() : nullptr) after.push_back(h);
        engine::object* tail = o->get<game::cs_clothes>()->obj_tail.get();
        if (auto* t = tail ? tail->get<game::cs_tail>() : nullptr) after.push_back(t);
    }
    return after;
}

void BM_CorrectionsAndSway30Walking(benchmark::State& state) {
    walkers w;
    const std::vector<engine::component*> after = after_animation(w);
    for (auto _ : state) {
        for (engine::component* c : after) c->on_late_update();
    }
}
BENCHMARK(BM_CorrectionsAndSway30Walking)->Unit(benchmark::kMicrosecond);

// As above, but each iteration is a whole frame's animation and then the corrections and sway
// on the fresh pose, as the frame runs them (the bones stale from the animator's writes): the
// time is the corrections' and sway's alone, and `ratio` sets it against the animators'
// evaluation of the same frames.
void BM_CorrectionsAndSwayAfterAnimation30Walking(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    walkers w;
    const std::vector<engine::component*> after = after_animation(w);
    double animating = 0.0, correcting = 0.0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        for (engine::animator* a : w.anims) a->update(1.0f / 60.0f);
        const auto t1 = clock::now();
        for (engine::component* c : after) c->on_late_update();
        const auto t2 = clock::now();
        const double late = std::chrono::duration<double>(t2 - t1).count();
        animating += std::chrono::duration<double>(t1 - t0).count();
        correcting += late;
        state.SetIterationTime(late);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["animators_us"] = animating / n * 1e6;
    state.counters["ratio"] = animating > 0.0 ? correcting / animating : 0.0;
}
BENCHMARK(BM_CorrectionsAndSwayAfterAnimation30Walking)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_Animators30Walking(benchmark::State& state) {
    walkers w;
    for (auto _ : state) {
        for (engine::animator* a : w.anims) a->update(1.0f / 60.0f);
    }
}
BENCHMARK(BM_Animators30Walking)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
