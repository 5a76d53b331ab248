// The first playable run, through the player's own controls: boot to the title, a new story
// game, the intro ride, the apartment, a night in bed, a save from the phone, back to the title
// and the save continued.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/source_dir.h"
#include "engine/core/text.h"
#include "engine/core/time.h"
#include "engine/data/data_folder.h"
#include "engine/input/input.h"
#include "engine/platform/input_script.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "engine/ui/graphic.h"
#include "game/avatar/cs_body.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/registry.h"

namespace game {
namespace {

class FirstRunTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
    }

    cs_loader& loader() { return *w().find("loader")->get<cs_loader>(); }
    bool idle() { return cs_loader::load_kind.empty() && loader().gui_loading_alpha == -1.0f; }
    // Steps until the loader rests in the scene.
    bool arrive(const char* scene, int max_frames = 600) {
        return run_until([&] { return idle() && w().is_scene_loaded(scene); }, max_frames);
    }
    bool shown(const char* path) {
        engine::object* o = w().find(path);
        return o && o->active_in_hierarchy();
    }
    bool on_title_menu() {
        return arrive("scene_start") && cs_main::gui_state == "disable" &&
               shown("gui_main/gui_title/gui_main_menu");
    }
    // The request panel's yes.
    void yes() { ASSERT_TRUE(tap_ui("gui_main/gui_misc/gui_req/gui_req_ok")); }
};

TEST_F(FirstRunTest, BootNewStoryIntroApartmentNightSaveQuitAndContinue) {
    // Boot: the loader brings the start scene and hands it to the title.
    ASSERT_TRUE(load_scene("boot"));
    ASSERT_TRUE(run_until([&] { return on_title_menu(); }, 300));

    // A new story game: way of play, the player's step, start.
    ASSERT_TRUE(tap_ui("gui_main/gui_title/gui_main_menu/btn_new_game"));
    ASSERT_TRUE(shown("gui_main/gui_title/gui_pre"));
    ASSERT_TRUE(tap_ui("gui_main/gui_title/gui_pre/gui_mode2"));
    ASSERT_TRUE(tap_ui("gui_main/gui_title/gui_pre/btn_ok"));
    ASSERT_TRUE(shown("gui_main/gui_title/gui_create"));
    ASSERT_TRUE(tap_ui("gui_main/gui_title/gui_create/btn_ok"));
    EXPECT_EQ(cs_main::player.pname, "Taro");
    EXPECT_EQ(cs_main::player.mode, 2);
    ASSERT_TRUE(arrive("scene_intro"));
    EXPECT_EQ(cs_main::gui_state, "none");

    // The intro's way out is the carriage door's map spot, in the avatar's reach: the action
    // key opens the map, whose home button travels.
    ASSERT_TRUE(run_until([&] { return shown("gui_main/gui_ml"); }, 120));
    press("e");
    step_frames(2);
    EXPECT_EQ(cs_main::gui_state, "map");
    ASSERT_TRUE(tap_ui("gui_main/gui_map/obj_btn_home"));
    ASSERT_TRUE(arrive("scene_apart"));
    EXPECT_EQ(cs_main::player.daycount, 1);

    // The bed's sleep control asks; yes runs the night into day 2 at 8:00.
    ASSERT_TRUE(tap_ui("gui_bed/btn_sleep"));
    // A fresh day's full stamina makes it the question to skip the day.
    EXPECT_EQ(cs_main::req_action, "skipreq");
    yes();
    ASSERT_TRUE(run_until([&] { return loader().day_loaded == 0 && idle(); }, 1200));
    ASSERT_TRUE(run_until([&] { return cs_main::gui_state == "none"; }, 120));
    EXPECT_EQ(cs_main::player.daycount, 2);
    EXPECT_EQ(cs_main::player.timecount, 8.0f);
    // The morning finds the avatar in bed; the sit key gets it up and onto its feet.
    EXPECT_EQ(cs_body::sit_state, 58);
    press("space");
    ASSERT_TRUE(run_until([&] { return cs_body::sit_state == 0; }, 600));

    // The phone button, its save button, slot 1.
    expect_error("preview");  // the headless phone camera may give no preview picture
    ASSERT_TRUE(tap_ui("gui_main/gui_toolbar/gui_phone_btn"));
    EXPECT_EQ(cs_main::gui_state, "phone");
    ASSERT_TRUE(tap_ui("gui_main/gui_phone/pbtns/btn_save"));
    EXPECT_EQ(cs_main::gui_state, "phone_save");
    ASSERT_TRUE(tap_ui("gui_main/gui_btns/gui_save_load/slot1/btn_save"));
    ASSERT_TRUE(cs_save::f_check_save(1));
    const std::vector<std::string> saved = engine::split(cs_save::save_text(), '\n');

    // The notice "saved" is confirmed over the phone, which stays open; then quit to the title
    // from it: the menu resets the game.
    ASSERT_TRUE(tap_ui("gui_main/gui_misc/gui_req/gui_req_ok"));
    EXPECT_EQ(cs_main::gui_state, "phone");
    ASSERT_TRUE(tap_ui("gui_main/gui_phone/pbtns/btn_quit"));
    EXPECT_EQ(cs_main::req_action, "quitreq");
    yes();
    ASSERT_TRUE(run_until([&] { return on_title_menu(); }, 600));
    EXPECT_EQ(cs_main::player.daycount, 1);

    // Continue slot 1 from the load panel: home on day 2 with the same records.
    ASSERT_TRUE(tap_ui("gui_main/gui_title/gui_main_menu/btn_load_game"));
    EXPECT_EQ(cs_main::gui_state, "load");
    EXPECT_FALSE(shown("gui_main/gui_title/gui_main_menu"));  // the menu steps aside
    ASSERT_TRUE(tap_ui("gui_main/gui_btns/gui_save_load/slot1/btn_load"));
    ASSERT_TRUE(arrive("scene_apart"));
    EXPECT_EQ(cs_main::player.daycount, 2);
    EXPECT_EQ(cs_main::player.pname, "Taro");
    // The player, the companion and the stored things come back as saved; the girls too, but
    // for the names, which a load refreshes from the interface texts.
    const std::vector<std::string> loaded = engine::split(cs_save::save_text(), '\n');
    ASSERT_EQ(loaded.size(), saved.size());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(loaded[i], saved[i]) << "line " << i;
    EXPECT_EQ(cs_main::girls[9].name, "Hana");
}

TEST_F(FirstRunTest, TheReplayScriptPlaysTheSameRunAtTheAppsSize) {
    // The headless run of the README replays this script at the app's default size.
    auto script = engine::platform::input_script::read(engine::source_dir().string() +
                                                       "/content/scripts/first_run.txt");
    ASSERT_TRUE(script);
    engine::input::set_screen_size({1280.0f, 720.0f});
    expect_error("preview");
    ASSERT_TRUE(load_scene("boot"));
    std::vector<std::string> shots;
    std::vector<std::string> scenes_at_shots;
    bool quit = false;
    int back_to_title = 0;  // day 2 turned back into a fresh game's day 1 by the title menu
    for (int n = 0; n < 3000 && !quit; ++n) {
        const int day = cs_main::player.daycount;
        script->deliver(
            engine::time::time() + frame_delta,
            [&](const std::string& file) {
                shots.push_back(file);
                scenes_at_shots.push_back(cs_main::player.daycount == 2 ? "day 2" : "title");
            },
            [&] { quit = true; });
        step_frames(1);
        if (day == 2 && cs_main::player.daycount == 1) ++back_to_title;
    }
    ASSERT_TRUE(quit);
    EXPECT_EQ(back_to_title, 1);
    // The title, home on day 2, and home again after continuing the save.
    EXPECT_EQ(shots,
              (std::vector<std::string>{"out/first_run_title.png", "out/first_run_apartment.png",
                                        "out/first_run_continued.png"}));
    EXPECT_EQ(scenes_at_shots, (std::vector<std::string>{"title", "day 2", "day 2"}));
    EXPECT_TRUE(cs_save::f_check_save(1));
    EXPECT_TRUE(w().is_scene_loaded("scene_apart"));
    EXPECT_EQ(cs_main::player.daycount, 2);
}

}  // namespace
}  // namespace game
