// Setting up a character's looks: 30 characters made from the character template and set up
// the way their owners do it (looks and clothes initialised, the body rebuilt from the record,
// the clothes updated), against the floor of making the same character and hair templates
// bare. The target: the set-up costs at most 1.5 times the bare copies.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/game_session.h"
#include "engine/resource/resources.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/world.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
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

}  // namespace

BENCHMARK_MAIN();
