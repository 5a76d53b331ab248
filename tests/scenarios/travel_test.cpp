// Travel between the town's scenes through the loader: boot, the map, the story's last day,
// the refusals, and what arrives with the player.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/render/environment.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_map.h"
#include "game/world/cs_weather.h"
#include "tests/game/core/loader_fixture.h"

namespace game {
namespace {

// Follows trips frame by frame and checks what the loader leaves behind. A trip puts a scene name
// in level_to_load, the overlay covers the view, the load frame empties the name, and a frame
// later the new avatar is found and the overlay goes. The tests plant values in the static fields
// of cs_main, cs_body, cs_chara and cs_loader beforehand, start a trip through the fixture, the
// map or the delayed call, and read those fields afterwards. Frame counts are part of what is
// checked, so a change in the order of the loader's steps shows up here.
class TravelTest : public testing::LoaderTest {};

TEST_F(TravelTest, BootWithoutAPlayerLoadsTheStartSceneUncoveredAndHandsOverToTheTitle) {
    ASSERT_TRUE(load_scene("boot"));
    step_frames(1);  // boot: the start scene is asked for, the overlay already opaque
    EXPECT_EQ(overlay_alpha(), 1.0f);
    step_frames(1);  // the start scene is in and its player found
    EXPECT_TRUE(w().is_scene_loaded("scene_start"));
    EXPECT_EQ(overlay_alpha(), 1.0f);  // no cover fade at boot
    EXPECT_EQ(loader().player_loaded, 1);
    EXPECT_EQ(cs_main::gui_state, "none");
    // The camera has taken up the new avatar, level with it.
    auto* cam = find("main_camera")->get<cs_camera>();
    EXPECT_EQ(cam->obj_player.get(), find("obj_player"));
    EXPECT_EQ(cam->camera_target.get(), find("obj_player"));
    EXPECT_EQ(cam->camera_y_current, 5.0f);
    step_frames(1);  // the title takes over before the fade
    EXPECT_EQ(cs_loader::flag_title, 1);
    EXPECT_EQ(overlay_alpha(), 1.0f);
    EXPECT_EQ(find("gui_main/gui_toolbar"), nullptr);  // the title's view
    int fade_frames = 0;
    // The limit of 50 keeps an overlay that never clears from hanging the test; the exact count is
    // checked after the loop.
    while (loader().gui_loading_alpha > 0.0f && fade_frames < 50) {
        step_frames(1);
        ++fade_frames;
    }
    EXPECT_EQ(fade_frames, 10);
    // The loop ends with the alpha at or below 0, which is not yet rest; one more frame brings the
    // loader to idle.
    step_frames(1);
    EXPECT_TRUE(idle());
    EXPECT_EQ(cs_main::gui_state, "disable");  // the title menu's state in the start scene
    auto* sky = find("sky_dome")->get<engine::sky_renderer>();
    EXPECT_EQ(sky->contrast, 3.0f);
    EXPECT_EQ(sky->cloud_coverage, 0.0f);
    // The white overlay: scene content starts it; it turns opaque over 101 frames.
    loader().f_fade_white();
    EXPECT_TRUE(find("loader/gui_white"));
    step_frames(100);
    EXPECT_LT(loader().gui_white_alpha, 1.0f);
    step_frames(1);
    EXPECT_GE(loader().gui_white_alpha, 1.0f);
    // The rig survived the load.
    for (const char* kept : {"loader", "gui_main", "sky_dome", "main_camera"})
        EXPECT_NE(find(kept), nullptr) << kept;
}

TEST_F(TravelTest, AMapTripCoversLoadsArrivesUncoversAndPreparesTheScene) {
    boot();
    // Planted so that the trip has something to clear: posture 6 and the sale entry must be reset,
    // while the companion's 99 must come through unchanged.
    cs_body::sit_state = 6;
    cs_chara::sit_state = 99;
    cs_main::sell_array[0] = "33001";
    // Kept for comparison alone. The old avatar goes with its scene, so this pointer must not be
    // followed after the load.
    engine::object* old_player = find("obj_player");
    // The closed panel is reached with find_child, because find passes over inactive objects; the
    // check after the load frame relies on that.
    find("gui_main")->find_child("gui_map")->set_active(true);
    cs_main::gui_state = "map";
    ASSERT_TRUE(click("gui_main/gui_map/obj_btn_park"));
    EXPECT_EQ(cs_loader::level_to_load, "scene_park");
    // 20 covering frames from idle, the last 10 visible, then the load frame.
    int cover = 0;
    // The alpha rests at -1, so reaching 1 is a span of 2: twenty frames at a tenth each.
    while (loader().gui_loading_alpha < 1.0f && cover < 50) {
        step_frames(1);
        ++cover;
    }
    EXPECT_EQ(cover, 20);
    // At full cover the old scene is still in place, so the swap is never seen.
    EXPECT_FALSE(w().is_scene_loaded("scene_park"));
    step_frames(1);  // the load frame
    EXPECT_EQ(cs_main::gui_state, "disable");
    EXPECT_TRUE(cs_loader::level_to_load.empty());
    EXPECT_FALSE(find("gui_main/gui_map"));  // closed by the close step
    EXPECT_EQ(find("main_camera")->transform().position().y, 50.0f);
    step_frames(1);  // the park is in; its player is found
    EXPECT_TRUE(w().is_scene_loaded("scene_park"));
    EXPECT_NE(find("obj_player"), old_player);
    EXPECT_EQ(cs_main::gui_state, "none");
    int uncover = 0;
    while (loader().gui_loading_alpha > 0.0f && uncover < 50) {
        step_frames(1);
        ++uncover;
    }
    // One more than the ten counted at boot, where the frame before the fade was stepped ahead of
    // the loop.
    EXPECT_EQ(uncover, 11);
    step_frames(1);
    EXPECT_TRUE(idle());
    EXPECT_EQ(cs_body::sit_state, 0);
    EXPECT_EQ(cs_chara::sit_state, 99);  // the final scene's posture survives
    EXPECT_EQ(cs_chara::behavior, "follow");
    EXPECT_EQ(cs_main::sell_array[0], "0");
    EXPECT_TRUE(find("obj_audio")->get<engine::audio_source>()->is_playing());
    const auto& rs = engine::render_settings::current();
    EXPECT_TRUE(rs.fog);
    EXPECT_EQ(rs.fog_start, 500.0f);
    EXPECT_EQ(rs.fog_end, 900.0f);
    EXPECT_EQ(find("sky_dome")->get<engine::sky_renderer>()->cloud_coverage, 0.3f);
}

TEST_F(TravelTest, TheStorysLastDayTurnsEveryTripButSchoolShrineAndTitleIntoTheShrine) {
    struct row {
        const char* asked;
        int mode;
        int day;
        const char* arrives;
    };
    // Mode 2 and day 8 must hold together: the park on day 7, or on day 8 in mode 0, is reached as
    // asked.
    const row rows[] = {
        {"scene_park", 2, 8, "scene_jinja"},    {"scene_akihabara", 2, 8, "scene_jinja"},
        {"scene_school", 2, 8, "scene_school"}, {"scene_start", 2, 8, "scene_start"},
        {"scene_park", 2, 7, "scene_park"},     {"scene_park", 0, 8, "scene_park"},
    };
    boot();
    for (const row& r : rows) {
        // Set anew for each row, so nothing left by the previous arrival decides the next trip.
        cs_main::player.mode = r.mode;
        cs_main::player.daycount = r.day;
        cs_main::player.gfref = 0;
        cs_main::gui_state = "none";  // not on the bonfire's end screen, which leads to the title
        ASSERT_TRUE(travel(r.asked)) << r.asked;
        // The fixture's travel succeeds even when the trip is turned elsewhere, as when the park
        // becomes the shrine, so the arrival is checked separately.
        EXPECT_TRUE(w().is_scene_loaded(r.arrives))
            << r.asked << " mode " << r.mode << " in " << w().scene_name();
    }
}

TEST_F(TravelTest, TheMapRefusesWhileATripIsPendingAndClosesOnTheCurrentScene) {
    boot();
    ASSERT_TRUE(travel("scene_park"));
    // The component is fetched while the panel is closed and called directly below, so its
    // handlers run even after the panel has shut.
    auto* map = find("gui_main")->find_child("gui_map")->get<cs_map>();
    find("gui_main")->find_child("gui_map")->set_active(true);
    cs_main::gui_state = "map";
    map->f_map_park();  // the scene we are in: the map just closes
    EXPECT_TRUE(cs_loader::level_to_load.empty());
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_FALSE(find("gui_main/gui_map"));

    map->f_map_school();
    EXPECT_EQ(cs_loader::level_to_load, "scene_school");
    // The press echo: a non-interactive copy under the button that grows and goes.
    engine::object* button = find("gui_main")->find_child("gui_map/obj_btn_school");
    ASSERT_EQ(button->children().size(), 1u);
    // A second choice neither replaces the pending one nor queues behind it: the trip still ends
    // at the school.
    map->f_map_akihabara();  // refused: a trip is pending
    EXPECT_EQ(cs_loader::level_to_load, "scene_school");
    ASSERT_TRUE(run_until([&] { return idle(); }, 200));
    EXPECT_TRUE(w().is_scene_loaded("scene_school"));
}

TEST_F(TravelTest, TheRentMarkerShowsOnlyForRentOwedInTheStory) {
    boot();
    engine::object* panel = find("gui_main")->find_child("gui_map");
    const struct {
        int rent, mode;
        bool shown;
    } rows[] = {{10000, 2, true}, {0, 2, false}, {10000, 0, false}};
    for (const auto& r : rows) {
        // Closing first makes each row a fresh opening, with the rent and mode in place before the
        // panel comes up.
        panel->set_active(false);
        cs_main::player.rent = r.rent;
        cs_main::player.mode = r.mode;
        panel->set_active(true);
        EXPECT_EQ(panel->find_child("map_rent")->active_self(), r.shown) << r.rent << "/" << r.mode;
    }
}

TEST_F(TravelTest, ItemsBoundToAPlaceLeaveTheHandOnTravel) {
    boot();
    // The part after the slash doesn't change the outcome: 90601 is dropped with or without it,
    // while 90700/40 stays whole, suffix included.
    const struct {
        const char* held;
        const char* after;
    } rows[] = {{"90601", "0"}, {"90601/3", "0"}, {"90700/40", "90700/40"}};
    for (const auto& r : rows) {
        cs_main::player.equip[8] = r.held;
        // The destination alternates, park, akihabara, park, so each row is a real change of
        // scene.
        ASSERT_TRUE(travel(w().is_scene_loaded("scene_park") ? "scene_akihabara" : "scene_park"));
        EXPECT_EQ(cs_main::player.equip[8], r.after) << r.held;
    }
}

TEST_F(TravelTest, AnUnknownSceneIsRefusedAtTheLoadFrameAndTheCoverGoes) {
    boot();
    engine::object* player = find("obj_player");
    cs_loader::f_travel("scene_nowhere");
    ASSERT_TRUE(run_until([&] { return idle(); }, 100));
    EXPECT_TRUE(logged_containing("scene_nowhere"));
    // A name left here would count as a pending trip and make the map refuse the next one.
    EXPECT_TRUE(cs_loader::level_to_load.empty());
    EXPECT_FALSE(find("loader/gui_loading"));
    // The same avatar object shows that the refusal came before anything was unloaded.
    EXPECT_EQ(find("obj_player"), player);
    EXPECT_TRUE(w().is_scene_loaded("scene_start"));
}

TEST_F(TravelTest, ASceneWithoutAPlayerKeepsTheLoaderWaitingAndSaysSo) {
    boot();
    cs_loader::f_travel("scene_empty");
    // Twenty covering frames and the load frame make 21, one more is the first look for the
    // avatar, and the rest is the full wait before the warning. A fixed count is used because the
    // loader never becomes idle here.
    step_frames(21 + 1 + cs_loader::awaiting_warn_frames);
    EXPECT_EQ(loader().player_loaded, 0);
    EXPECT_EQ(cs_main::gui_state, "disable");
    EXPECT_EQ(cs_loader::load_kind, "level");
    EXPECT_TRUE(logged_containing("scene_empty"));
}

TEST_F(TravelTest, ACameraParentedToTheAvatarIsKeptWhenTheAvatarGoes) {
    boot();
    ASSERT_TRUE(travel("scene_park"));
    engine::object* cam = find("main_camera");
    cam->set_parent(find("obj_player"), true);
    ASSERT_TRUE(travel("scene_akihabara"));
    ASSERT_NE(find("main_camera"), nullptr);
    // It must be the same camera, detached: left as a child, it would go with the old avatar.
    EXPECT_EQ(find("main_camera"), cam);
    EXPECT_EQ(cam->parent(), nullptr);
}

TEST_F(TravelTest, TheIntroGetsCloseFogAndNoWindUntilTheNextTrip) {
    boot();
    ASSERT_TRUE(travel("scene_intro"));
    // Both are held across the second trip: a reference shows the later fog values, and the rain
    // hangs under the sky dome, which outlives scene loads.
    auto& rs = engine::render_settings::current();
    auto* rain = find("sky_dome/Rain")->get<cs_weather>();
    EXPECT_EQ(rain->wind, 0.0f);
    EXPECT_EQ(rs.fog_start, 200.0f);
    EXPECT_EQ(rs.fog_end, 400.0f);
    ASSERT_TRUE(travel("scene_park"));
    EXPECT_EQ(rain->wind, 1.0f);
    EXPECT_EQ(rs.fog_start, 500.0f);
    EXPECT_EQ(rs.fog_end, 900.0f);
}

TEST_F(TravelTest, TheDelayedTripHomeWaitsASecondThenCoversOverTwoSeconds) {
    boot();
    ASSERT_TRUE(travel("scene_park"));
    cs_main::player.timecount = 12.5f;
    manager().f_level_delay();
    // The time count changes at the call itself, before the wait begins.
    EXPECT_EQ(cs_main::player.timecount, 8.0f);
    // The two steps bracket the one-second wait: nothing is asked for at 0.9 s, and the trip is
    // pending at 1.1 s.
    step_seconds(0.9f);
    EXPECT_TRUE(cs_loader::level_to_load.empty());
    step_seconds(0.2f);
    EXPECT_EQ(cs_loader::level_to_load, "scene_apart");
    EXPECT_EQ(cs_loader::scene_flag, 1);
    // That makes 2.9 s since the call, just short of the 1 s wait plus the 2 s cover, so the flat
    // must not be loaded yet.
    step_seconds(1.8f);
    EXPECT_FALSE(w().is_scene_loaded("scene_apart"));
    ASSERT_TRUE(run_until([&] { return w().is_scene_loaded("scene_apart"); }, 30));
    EXPECT_EQ(cs_loader::scene_flag, 0);
}

}  // namespace
}  // namespace game
