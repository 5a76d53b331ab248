// The avatar's scan for the spot within reach: which candidate wins, the facing window, the
// postures, and the camera's room zones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

// Puts small trigger boxes 0.3 from the avatar, lets frames run and checks which object the scan
// leaves in the static cs_main::action_trigger and in the body's obj_look_target. Most tests
// follow one path: spot() spawns a candidate, scan() runs the frames and trigger() reads the
// winner, or null when there is none. Tests that go through several candidates destroy the old one
// and scan again, so it can't compete in the next round. The room zone tests go through the same
// scan but read the static camera_lock and the camera's cam3_rem.
class BodyScanTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        camera_ = spawn(R"({"name": "main_camera", "components": [{"type": "cs_camera"}]})")
                      .get<cs_camera>();
        player_ = &spawn(R"({"name": "obj_player", "components": [{"type": "cs_body"}],
            "children": [{"name": "obj_h_dummy", "position": [0, 1.5, 0]}],
            "override": [{"path": "", "type": "cs_body",
                          "obj_h_dummy": "obj_player/obj_h_dummy"}]})");
        body_ = player_->get<cs_body>();
    }

    // A small trigger at `degrees` off the avatar's heading, within reach.
    engine::object& spot(const std::string& name, const std::string& tag, float degrees = 0.0f) {
        // Sine goes to x and cosine to z, so 0 degrees is straight ahead on +z and the distance
        // stays 0.3 at any angle. At 120 degrees the box stands at x 0.26, z -0.15, behind the
        // avatar but no farther away.
        const float r = glm::radians(degrees);
        const std::string json = R"({"name": ")" + name + R"(", "tag": ")" + tag +
                                 R"(", "position": [)" + std::to_string(0.3f * std::sin(r)) +
                                 ", 0.5, " + std::to_string(0.3f * std::cos(r)) +
                                 R"(], "components": [{"type": "box_collider",
                                   "is_trigger": true, "size": [0.2, 0.2, 0.2]}]})";
        return spawn(json);
    }
    // Both a new spot and a destroyed one must have taken effect within these three frames, since
    // the tests read the result straight afterwards.
    void scan() { step_frames(3); }
    engine::object* trigger() { return cs_main::action_trigger.get(); }

    cs_camera* camera_ = nullptr;
    engine::object* player_ = nullptr;
    cs_body* body_ = nullptr;
};

TEST_F(BodyScanTest, FacingWindowIsOpenAtBothEnds) {
    struct sample {
        float degrees;
        bool taken;
    };
    // The samples close in on 50 degrees from both sides. The position text keeps six decimals,
    // which at a distance of 0.3 shifts the angle by about 0.0001 degrees, so the margins of 0.1
    // and 0.05 are wide enough.
    for (const sample s : {sample{0.0f, true}, sample{49.9f, true}, sample{-49.9f, true},
                           sample{50.05f, false}, sample{-50.05f, false}, sample{170.0f, false}}) {
        SCOPED_TRACE(s.degrees);
        engine::object& o = spot("trigger_spot", "tag_action", s.degrees);
        // Asking f_facing directly as well tells a wrong angle apart from a wrong choice by the
        // scan.
        EXPECT_EQ(body_->f_facing(o), s.taken);
        scan();
        EXPECT_EQ(trigger() == &o, s.taken);
        EXPECT_EQ(body_->obj_look_target.get() == &o, s.taken);
        w().destroy(engine::ref<engine::object>(&o));
        scan();
    }
}

TEST_F(BodyScanTest, NothingInReachClearsButThePickupPanelKeepsItsSpot) {
    engine::object& o = spot("trigger_spot", "tag_action");
    scan();
    ASSERT_EQ(trigger(), &o);
    // Set by hand, so that the 0 below can only come from the scan clearing it.
    body_->look_target_lock = 1;
    o.transform().set_position({5, 0.5f, 5});
    // The spot is now about 7 away. While the panel is open only the trigger survives; the look
    // target and its lock go at once, and the trigger follows when the state returns to "none".
    cs_main::gui_state = "obtain";
    scan();
    EXPECT_EQ(trigger(), &o);
    EXPECT_EQ(body_->obj_look_target.get(), nullptr);
    EXPECT_EQ(body_->look_target_lock, 0);
    cs_main::gui_state = "none";
    scan();
    EXPECT_EQ(trigger(), nullptr);
}

TEST_F(BodyScanTest, StandingAPickupSpotWinsInEitherOrder) {
    // Both spots stand at the same place, so distance can't decide between them, and swapping the
    // spawn order shows that order doesn't either.
    for (const bool pickup_first : {true, false}) {
        SCOPED_TRACE(pickup_first);
        engine::object* a = pickup_first ? &spot("pf_item_obtain", "Untagged")
                                         : &spot("trigger_spot", "tag_action");
        engine::object* b = pickup_first ? &spot("trigger_spot", "tag_action")
                                         : &spot("pf_item_obtain", "Untagged");
        scan();
        EXPECT_EQ(trigger()->name, "pf_item_obtain");
        w().destroy(engine::ref<engine::object>(a));
        w().destroy(engine::ref<engine::object>(b));
        scan();
    }
}

TEST_F(BodyScanTest, PosturesDecideWhichSpotsCount) {
    struct sample {
        int posture;
        const char* name;
        const char* tag;
        float degrees;
        bool taken;
        bool looks;
    };
    // "taken" without "looks" means that the spot becomes the trigger but not the look target. The
    // pillow row stands at 120 degrees, far outside the 50 degree window, so it also shows that
    // facing doesn't matter for that spot while seated.
    const sample samples[] = {
        {6, "trigger_spot", "tag_action", 0, true, false},     // at a desk: no look target
        {11, "trigger_spot", "tag_action", 0, true, false},    // on the ground
        {50, "trigger_spot", "tag_action", 0, true, true},     // swimming
        {1, "trigger_spot", "tag_action", 0, false, false},    // seated: ordinary spots don't
        {1, "trigger_pillow", "tag_action", 120, true, true},  // but the pillow does
        {1, "pf_item_obtain", "Untagged", 0, false, false},
        {55, "trigger_spot", "tag_action_c", 0, false, false},  // the swim ring: nothing
        {1, "trigger_spot", "tag_action_c", 0, true, true},
        {0, "trigger_spot", "tag_action360", 150, true, false},  // no facing, no look
        {1, "trigger_spot", "tag_action360", 0, false, false},
        {58, "trigger_spot", "tag_action_c", 0, true, false},  // asleep: never a look target
    };
    for (const sample& s : samples) {
        SCOPED_TRACE(std::to_string(s.posture) + " " + s.name + " " + s.tag);
        cs_body::sit_state = s.posture;
        body_->obj_look_target = player_;  // a look target left from earlier
        engine::object& o = spot(s.name, s.tag, s.degrees);
        scan();
        EXPECT_EQ(trigger() == &o, s.taken);
        EXPECT_EQ(body_->obj_look_target.get() == &o, s.looks);
        w().destroy(engine::ref<engine::object>(&o));
        scan();
    }
}

TEST_F(BodyScanTest, SeatedKissMoodTakesACompanionSpotAnywhereInReach) {
    cs_body::sit_state = 1;
    // At 120 degrees the spot fails the facing window, so the first scan finds nothing. Only the
    // companion's posture and mood change before the second scan, which takes it.
    engine::object& o = spot("trigger_spot", "tag_action_c", 120);
    scan();
    EXPECT_EQ(trigger(), nullptr);
    cs_chara::sit_state = 1;
    cs_chara::mood = "kiss";
    scan();
    EXPECT_EQ(trigger(), &o);
}

TEST_F(BodyScanTest, LaterOrdinarySpotReplacesACompanionSpot) {
    // The companion spot must be spawned first: the test is about a later ordinary spot taking its
    // place.
    spot("trigger_chara", "tag_action_c");
    engine::object& ordinary = spot("trigger_spot", "tag_action");
    scan();
    EXPECT_EQ(trigger(), &ordinary);
}

TEST_F(BodyScanTest, CafeJobPassesOverHeadSpotsWithFullHands) {
    cs_main::vr = 5;
    engine::object& head = spot("obj_h_dummy", "tag_action");
    // Slot 8 is what the hand holds and "0" means empty. The spot stays where it is, so the hand
    // alone decides between the two scans.
    cs_main::player.equip[8] = "33001";
    scan();
    EXPECT_EQ(trigger(), nullptr);
    cs_main::player.equip[8] = "0";
    scan();
    EXPECT_EQ(trigger(), &head);
}

TEST_F(BodyScanTest, RoomZonesSwitchTheFreeCameraOnly) {
    // A zone's camera stands at its anchor "cam_pos".
    engine::object& zone = spot("zone_a", "tag_camera");
    w().create("cam_pos", &zone);
    scan();
    EXPECT_EQ(cs_camera::camera_lock, 3);
    EXPECT_EQ(camera_->cam3_rem.get(), &zone);

    cs_camera::camera_lock = 1;  // the inventory view: zones leave it alone
    // Leaving the zone is tried under lock 1 as well: the scan must not reset a view that the zone
    // didn't set.
    w().destroy(engine::ref<engine::object>(&zone));
    scan();
    EXPECT_EQ(cs_camera::camera_lock, 1);

    engine::object& other = spot("zone_b", "tag_camera");
    w().create("cam_pos", &other);
    // Back to the free camera before the scan, because a zone takes over from 0 but not from 1.
    // Leaving this zone later returns the lock from 3 to 0.
    cs_camera::camera_lock = 0;
    scan();
    EXPECT_EQ(cs_camera::camera_lock, 3);
    EXPECT_EQ(camera_->cam3_rem.get(), &other);
    w().destroy(engine::ref<engine::object>(&other));
    scan();
    EXPECT_EQ(cs_camera::camera_lock, 0);
}

// The scan keeps the camera it found; a camera that goes (a scene change) is looked up again.
TEST_F(BodyScanTest, AReplacedCameraIsFoundAgain) {
    engine::object& zone = spot("zone_a", "tag_camera");
    w().create("cam_pos", &zone);
    scan();
    ASSERT_EQ(camera_->cam3_rem.get(), &zone);
    // The avatar stays inside the zone while its camera goes. From here on camera_ must not be
    // used; the new camera is reached through "next".
    w().destroy(engine::ref<engine::object>(&camera_->owner()));
    // The lock is static and outlives the camera, so without this the old 3 would still stand and
    // the check below would prove nothing.
    cs_camera::camera_lock = 0;
    auto* next =
        spawn(R"({"name": "main_camera", "components": [{"type": "cs_camera"}]})").get<cs_camera>();
    scan();
    EXPECT_EQ(cs_camera::camera_lock, 3);
    EXPECT_EQ(next->cam3_rem.get(), &zone);
}

}  // namespace
}  // namespace game
