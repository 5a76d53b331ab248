// Random play over whole weeks: seeded runs of keys, taps and drags through the sample town,
// a night in bed closing each day. After each run every record is inside the bounds the stat
// effects keep, every reference that still resolves names a live object, and the last day's
// save reads back to the same records.
//
// The test command runs a small set. The full soak is the same test with more runs:
//   TUZK_SOAK_RUNS=100 TUZK_SOAK_DAYS=8 build/ci/tests/game_tests --gtest_filter='Soak*'
// (TUZK_SOAK_FRAMES sets the frames of random input per day, TUZK_SOAK_SEED the first seed.)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/core/cs_gui_title.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/registry.h"

namespace game {
namespace {

int setting(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

struct soak_figures {
    int runs = 0;
    long frames = 0;
    int restarts = 0;  // back at the title (an ending, a game over or the quit) and a new game
    int errors = 0;    // error lines logged
    int out_of_bounds = 0;
    int stale_refs = 0;
    int save_mismatches = 0;
};

soak_figures totals;  // over every run of the process

class SoakTest : public engine::world_test, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        // Random play reaches every corner: what it logs is counted and reported, not a failure
        // by itself. Crashes, sanitizer reports and broken records are.
        expect_error("");
    }

    cs_loader& loader() { return *w().find("loader")->get<cs_loader>(); }
    cs_main& manager() { return *w().find("gui_main")->get<cs_main>(); }
    bool idle() { return cs_loader::load_kind.empty() && loader().gui_loading_alpha == -1.0f; }
    bool arrive(const char* scene, int max_frames) {
        return run_until([&] { return idle() && w().is_scene_loaded(scene); }, max_frames);
    }
    bool shown(const char* path) {
        engine::object* o = w().find(path);
        return o && o->active_in_hierarchy();
    }
    bool on_title() { return w().is_scene_loaded("scene_start") && idle(); }

    // A new game from the title menu, the way of play chosen by the run, straight home.
    bool new_game(std::mt19937& rng) {
        // Random taps may have left the title on another page: its own way back to the menu.
        if (on_title() && !shown("gui_main/gui_title/gui_main_menu"))
            if (auto* title = w().find("gui_main/gui_title")->get<cs_gui_title>())
                title->f_title_menu();
        if (!run_until([&] { return on_title() && shown("gui_main/gui_title/gui_main_menu"); },
                       900))
            return why("title menu"), false;
        if (!tap_ui("gui_main/gui_title/gui_main_menu/btn_new_game"))
            return why("new game button"), false;
        const char* mode = rng() % 2 ? "gui_main/gui_title/gui_pre/gui_mode2"
                                     : "gui_main/gui_title/gui_pre/gui_mode0";
        if (!tap_ui(mode) || !tap_ui("gui_main/gui_title/gui_pre/btn_ok"))
            return why("mode"), false;
        if (!tap_ui("gui_main/gui_title/gui_create/btn_ok")) return false;
        if (shown("gui_main/gui_title/gui_create_chara")) {  // the partner way: girl or pillow
            const bool pillow = rng() % 2 != 0;
            if (!tap_ui(pillow ? "gui_main/gui_title/gui_create_chara/gui_partner/btn_pillow"
                               : "gui_main/gui_title/gui_create_chara/gui_partner/btn_girl"))
                return false;
            if (!tap_ui("gui_main/gui_title/gui_create_chara/btn_ok")) return false;
        }
        // The story starts on the train, the partner ways at home.
        if (!run_until(
                [&] {
                    return idle() && (w().is_scene_loaded("scene_intro") ||
                                      w().is_scene_loaded("scene_apart"));
                },
                900))
            return why("first scene"), false;
        if (w().is_scene_loaded("scene_apart")) return true;
        cs_loader::f_travel("scene_apart");
        return arrive("scene_apart", 900);
    }

    // One day of random input: held movement keys, presses of the game's keys, taps and drags
    // anywhere on the screen, the wheel.
    void random_day(std::mt19937& rng, int frames) {
        static const char* const held_keys[] = {"w", "a", "s", "d", "left shift"};
        static const char* const pressed_keys[] = {"e", "space", "q", "tab", "escape", "mouse 1"};
        const engine::vec2 screen = engine::input::screen_size();
        auto anywhere = [&] {
            return engine::vec2(std::uniform_real_distribution<float>(0.0f, screen.x)(rng),
                                std::uniform_real_distribution<float>(0.0f, screen.y)(rng));
        };
        std::vector<std::pair<int, std::string>> holding;  // frames left, key
        for (int f = 0; f < frames; ++f) {
            for (auto it = holding.begin(); it != holding.end();) {
                if (--it->first <= 0) {
                    release(it->second);
                    it = holding.erase(it);
                } else {
                    ++it;
                }
            }
            switch (rng() % 24) {
                case 0:
                case 1: {
                    const std::string key = held_keys[rng() % std::size(held_keys)];
                    hold(key);
                    holding.emplace_back(static_cast<int>(10 + rng() % 110), key);
                    break;
                }
                case 2:
                    press(pressed_keys[rng() % std::size(pressed_keys)]);
                    break;
                case 3:
                case 4: {
                    const engine::vec2 p = anywhere();
                    tap(p.x, p.y);
                    break;
                }
                case 5: {  // a drag over a few frames
                    engine::vec2 p = anywhere();
                    const engine::vec2 to = anywhere();
                    engine::input::device::mouse_move(p);
                    engine::input::device::key_event("mouse 0", true);
                    for (int k = 1; k <= 6; ++k) {
                        step_frames(1);
                        p += (to - p) / static_cast<float>(7 - k);
                        engine::input::device::mouse_move(p);
                    }
                    engine::input::device::key_event("mouse 0", false);
                    break;
                }
                case 6:
                    engine::input::device::mouse_scroll(
                        engine::vec2(0.0f, rng() % 2 ? 1.0f : -1.0f));
                    break;
                default:
                    break;
            }
            step_frames(1);
        }
        for (const auto& [left, key] : holding) release(key);
        step_frames(1);
    }

    // Ends the day the player's way: everything closed, home, yes to the bed.
    // Where a step of the harness gave up, for the report of a failed run.
    void why(const char* what) {
        std::printf("soak: %s failed in %s (state '%s')\n", what, w().scene_name().c_str(),
                    cs_main::gui_state.c_str());
    }
    bool night() {
        if (on_title()) return false;  // the day ended at the title
        manager().f_close_all();
        step_frames(1);
        if (!w().is_scene_loaded("scene_apart")) {
            cs_loader::f_travel("scene_apart");
            if (!run_until([&] { return idle(); }, 900)) return why("travel home"), false;
            if (on_title()) return why("home is title"), false;
        }
        cs_main::req_action = "bedreq";
        manager().f_req_confirm();
        const bool ok = run_until(
            [&] {
                return on_title() ||
                       (loader().day_loaded == 0 && idle() && cs_main::gui_state != "disable");
            },
            1800);
        if (!ok) why("bed");
        return ok && !on_title();
    }

    void check_bounds(int run) {
        auto out = [&](const std::string& what, double v) {
            ++totals.out_of_bounds;
            ADD_FAILURE() << "run " << run << ": " << what << " is " << v;
        };
        auto within = [&](const std::string& what, double v, double lo, double hi) {
            if (v < lo || v > hi) out(what, v);
        };
        const pstats& p = cs_main::player;
        within("stamina", p.stamina, 0, 20);
        within("food", p.food, -50, 150);
        within("drink", p.drink, -50, 150);
        within("timecount", p.timecount, 0, 24);
        for (std::size_t i = 0; i < p.skills.size(); ++i)
            within("skill " + std::to_string(i), p.skills[i], 0, 999);
        for (std::size_t i = 0; i < p.grades.size(); ++i)
            within("grade " + std::to_string(i), p.grades[i], 0, 100);
        for (std::size_t g = 0; g < cs_main::girls.size(); ++g) {
            const gstats& s = cs_main::girls[g];
            const std::string who = "girl " + std::to_string(g) + " ";
            within(who + "score", s.score, -999, 9999);
            within(who + "food", s.food, -50, 150);
            within(who + "drink", s.drink, -50, 150);
            for (std::size_t i = 0; i < s.grades.size(); ++i)
                within(who + "grade " + std::to_string(i), s.grades[i], 0, 100);
        }
    }

    void check_refs(int run) {
        const int stale = static_cast<int>(w().references_to_dead_objects());
        totals.stale_refs += stale;
        EXPECT_EQ(stale, 0) << "run " << run;
    }

    void check_save(int run) {
        cs_save* save = w().find("gui_main") ? w().find("gui_main")->get<cs_save>() : nullptr;
        if (!save)
            save = w().find_components<cs_save>().empty() ? nullptr
                                                          : w().find_components<cs_save>().front();
        ASSERT_NE(save, nullptr);
        // The first reading puts the roster's names into the language of the settings (a new
        // game holds the pillow's name as its text key); from then on a slot must come back
        // exactly as it was written.
        save->f_save_game(3);
        bool read = save->f_load_slot(3) == cs_save::load_result::loaded;
        save->f_save_game(3);
        const std::string written = cs_save::save_text();
        read = read && save->f_load_slot(3) == cs_save::load_result::loaded;
        if (!read || cs_save::save_text() != written) {
            ++totals.save_mismatches;
            ADD_FAILURE() << "run " << run << ": the last day's save does not read back equal";
        }
    }
};

TEST_P(SoakTest, ARandomWeekKeepsRecordsInBoundsReferencesLiveAndSavesWhole) {
    const int run = GetParam();
    const int days = setting("TUZK_SOAK_DAYS", 8);
    const int frames = setting("TUZK_SOAK_FRAMES", 120);
    const auto seed = static_cast<std::uint32_t>(setting("TUZK_SOAK_SEED", 1) + run);
    std::mt19937 rng(seed);
    engine::random::seed(seed);
    ASSERT_TRUE(load_scene("boot"));
    const std::int64_t first_frame = engine::time::frame_count();
    ASSERT_TRUE(new_game(rng)) << "run " << run << " could not start a game";
    for (int day = 0; day < days; ++day) {
        random_day(rng, frames);
        if (!night()) {
            ++totals.restarts;
            ASSERT_TRUE(new_game(rng)) << "run " << run << " day " << day;
        }
    }
    check_bounds(run);
    check_refs(run);
    if (!on_title()) check_save(run);
    ++totals.runs;
    totals.frames += static_cast<long>(engine::time::frame_count() - first_frame);
    totals.errors += static_cast<int>(logged_errors().size());
    for (const std::string& line : logged_errors())
        std::printf("run %d logged: %s\n", run, line.c_str());
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakTest, ::testing::Range(0, setting("TUZK_SOAK_RUNS", 2)));

// The figures of all runs, once they are done.
class soak_report : public ::testing::Environment {
public:
    void TearDown() override {
        if (totals.runs == 0 && totals.frames == 0) return;
        std::printf(
            "soak: %d runs, %ld frames, %d restarts, %d error lines, %d out-of-bounds records, "
            "%d stale references, %d saves not read back equal\n",
            totals.runs, totals.frames, totals.restarts, totals.errors, totals.out_of_bounds,
            totals.stale_refs, totals.save_mismatches);
    }
};
[[maybe_unused]] ::testing::Environment* const report =
    ::testing::AddGlobalTestEnvironment(new soak_report);

}  // namespace
}  // namespace game
