// The town's spots as a player uses them: standing at each one in the real scenes, the action
// key opens what the spot stands for, the radio plays, the wardrobe's door slides open, the bell
// rope swings, the yard bench seats the avatar, and the school's race runs from
// its start spot into the finish line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/core/codes.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/registry.h"
#include "game/world/cs_door.h"
#include "game/world/cs_rope.h"

namespace game {
namespace {

using engine::object;

// Drives the real scenes through the loader and checks the result of one key press at a time.
// SetUp boots as far as the start scene; a test then calls travel(), which must come before use(),
// because spots are looked up by path in the loaded scene. use() places the avatar, waits for the
// marker and presses the key, and the test reads the outcome from the shared static state of
// cs_main and cs_body or from the scene's objects. Outcomes that take time, such as a sliding
// door, are waited for by the test itself.
class TownSpotsTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        ASSERT_TRUE(load_scene("boot"));
        ASSERT_TRUE(arrive("scene_start"));
    }
    bool idle() {
        // Both parts are needed: a trip whose cover is still fading has an alpha other than the
        // resting -1 and counts as busy.
        return cs_loader::load_kind.empty() &&
               w().find("loader")->get<cs_loader>()->gui_loading_alpha == -1.0f;
    }
    bool arrive(const char* scene) {
        // The scene is checked as well as idleness, since a refused trip also ends idle, with the
        // old scene still loaded.
        return run_until([&] { return idle() && w().is_scene_loaded(scene); }, 600);
    }
    void travel(const char* scene) {
        cs_loader::f_travel(scene);
        ASSERT_TRUE(arrive(scene));
        ASSERT_TRUE(run_until([&] { return cs_main::gui_state == "none"; }, 300));
        // Set after the arrival, so that nothing the trip does to stamina carries into the test.
        cs_main::player.stamina = 20;
    }
    // Puts the avatar on the open side of the spot, facing it, and waits for the action marker.
    bool stand_at(const object& spot) {
        object* player = w().find("obj_player");
        const engine::vec3 at = spot.transform().position();
        engine::vec3 out = spot.transform().forward();
        // Height is dropped before normalising, so a tilted spot still gives a horizontal
        // direction of full length. A spot at (2, 1, 5) facing +z puts the avatar at (2, 0, 5.4),
        // looking towards -z. A spot facing straight up or down would leave no direction to
        // normalise.
        out.y = 0.0f;
        out = engine::normalized(out);
        player->transform().set_position_and_rotation(
            {at.x + out.x * 0.4f, 0.0f, at.z + out.z * 0.4f}, engine::look_rotation(-out));
        return run_until(
            [&] {
                const object* ml = w().find("gui_main/gui_ml");
                return ml && ml->active_in_hierarchy();
            },
            120);
    }
    void use(const std::string& path) {
        object* spot = w().find(path);
        ASSERT_NE(spot, nullptr) << path;
        ASSERT_TRUE(stand_at(*spot)) << path << ": the action marker never showed";
        press("e");
        step_frames(2);
    }
    // The frames after closing let the windows settle before the next spot is used.
    void close() {
        cs_main::manager()->f_close_all();
        step_frames(30);
    }
};

TEST_F(TownSpotsTest, EachNewSpotOpensWhatItStandsFor) {
    struct row {
        const char* scene;
        const char* spot;
        const char* state;
    };
    const row rows[] = {
        {"scene_apart", "obj_wardrobe/wardrobe_door/trigger_wardrobe", "wardrobe"},
        {"scene_apart", "obj_emastand/trigger_emastand", "emastand"},
        {"scene_apart", "obj_house_board/trigger_house", "house"},
        {"scene_school", "obj_grades_board/trigger_grades", "grades"},
        {"scene_school", "obj_notice_board/trigger_notice", "message"},
        {"scene_school", "obj_trophy_case/trigger_trophies", "zoom"},
        {"scene_akihabara", "obj_sell_counter/trigger_sell", "sell"},
        {"scene_akihabara", "obj_recycle/trigger_recycle", "recycle"},
        {"scene_akihabara", "obj_cafe_recipes/trigger_recipes", "cafe_recipes"},
    };
    std::string here;
    for (const row& r : rows) {
        // Rows are grouped by scene, so nine rows need three trips; the empty start value makes
        // the first row travel.
        if (here != r.scene) {
            travel(r.scene);
            here = r.scene;
        }
        use(r.spot);
        // A wrong state doesn't end the test, so the remaining spots are still tried.
        EXPECT_EQ(cs_main::gui_state, r.state) << r.spot;
        close();
    }
}

TEST_F(TownSpotsTest, TheRadioPlaysTheWardrobeDoorSlidesAndTheBellRopeSwings) {
    travel("scene_apart");
    auto* radio = w().find("obj_radio")->get<engine::audio_source>();
    // The radio follows the music switch it flips.
    const int music = cs_main::bgm;
    // Two presses cover both directions whatever the switch started as. From 1, the first press
    // gives 0 and a silent radio, the second gives 1 and a playing one.
    for (int press_count = 1; press_count <= 2; ++press_count) {
        use("obj_radio/trigger_radio");
        EXPECT_EQ(cs_main::bgm, press_count == 1 ? 1 - music : music);
        EXPECT_EQ(radio->is_playing(), cs_main::bgm == 1) << press_count;
    }

    object* door = w().find("obj_wardrobe/wardrobe_door");
    // Read before the key press, as the baseline for the slide. The trigger is a child of the door
    // and moves with it, so it could not serve as a fixed mark.
    const engine::vec3 shut = door->transform().position();
    use("obj_wardrobe/wardrobe_door/trigger_wardrobe");
    step_seconds(1.0f);
    EXPECT_NEAR(engine::distance(door->transform().position(), shut), 0.45f, 0.01f);
    close();

    travel("scene_jinja");
    object* bell = w().find("obj_suzu");
    ASSERT_NE(bell->get<cs_rope>(), nullptr) << "the bell the spot rings has its rope";
    use("obj_suzu/trigger_suzu");
    step_seconds(0.5f);
    EXPECT_NE(bell->get<cs_rope>()->rope_angle, 0.0f) << "the rope swings";
}

TEST_F(TownSpotsTest, TheYardBenchsSpotSeatsTheAvatarOnTheBench) {
    travel("scene_school");
    use("obj_yard_bench/trigger_sit");
    // Sitting down takes a while, so the position is read once the posture says seated.
    ASSERT_TRUE(run_until([] { return cs_body::sit_state == posture::seated; }, 120));
    const engine::vec3 seat = w().find("obj_yard_bench/trigger_bench")->transform().position();
    const engine::vec3 at = w().find("obj_player")->transform().position();
    // Heights are zeroed on both sides, so this measures how far the avatar is from the seat
    // across the floor.
    EXPECT_LT(engine::distance(engine::vec3(at.x, 0.0f, at.z), engine::vec3(seat.x, 0.0f, seat.z)),
              0.3f);
}

TEST_F(TownSpotsTest, TheSchoolRaceRunsFromItsStartSpotIntoTheFinish) {
    travel("scene_school");
    cs_main::player.timecount = 9.5f;
    cs_main::player.equip[shirt_slot] = "60002";
    cs_main::player.equip[skirt_slot] = "80003";
    // Fetched through its parent so that it can be switched on before use() looks it up by name
    // and waits for its marker.
    object* start = w().find("wp_sports")->find_child("trigger_100m");
    ASSERT_NE(start, nullptr);
    start->set_active(true);
    use("trigger_100m");
    // The spot itself just raises a request; the race mode starts once the request is confirmed.
    ASSERT_EQ(cs_main::req_action, "100mreq");
    ASSERT_TRUE(tap_ui("gui_main/gui_misc/gui_req/gui_req_ok"));
    step_frames(2);
    ASSERT_EQ(cs_main::vr, vr_race);
    bool left = true;
    // The two keys alternate, one a frame, until the mode changes. Leaving race mode doesn't tell
    // where the runner is, hence the position check afterwards.
    ASSERT_TRUE(run_until(
        [&] {
            press(left ? "a" : "d");
            left = !left;
            return cs_main::vr != vr_race;
        },
        1800))
        << "the avatar never reached the finish line";
    const engine::vec3 finish = start->find_child("trigger_finish")->transform().position();
    const engine::vec3 runner = w().find("obj_player")->transform().position();
    EXPECT_LT(std::abs(runner.z - finish.z), 1.0f) << "the race ended at the finish line";
    EXPECT_EQ(cs_main::gui_state, "announce");
}

}  // namespace
}  // namespace game
