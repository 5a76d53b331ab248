// The avatar's body: the stick and the run speed, the four ways of moving, the falls, the
// upright and standing locks, and the small body operations the posture work calls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/math.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_ico_alert.h"
#include "game/interaction/cs_action.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/world/cs_bicycle.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

// A frame per physics step, so every stepped frame runs the physics step once.
class BodyTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        frame_delta = 0.02f;
        // Walking depends on this state: "disable" and "title" stop it, so each test starts from
        // free play.
        cs_main::gui_state = "none";
        cam_ = &spawn(R"({"name": "main_camera", "tag": "MainCamera",
            "components": [{"type": "camera"}, {"type": "cs_camera"}]})");
        cam_->get<cs_camera>()->set_enabled(false);  // hold the view where the test puts it
    }

    // The avatar as the game builds it; `floating` leaves out gravity and the floor.
    engine::object& avatar(bool floating = false) {
        if (!floating)
            spawn(R"({"name": "obj_floor", "position": [0, -0.1, 0], "scale": [40, 0.2, 40],
                      "components": [{"type": "box_collider"}]})");
        const std::string gravity = floating ? "false" : "true";
        player_ = &spawn(R"({"name": "obj_player", "layer": 8, "components": [
            {"type": "rigidbody", "mass": 60, "drag": 5, "angular_drag": 5, "constraints": 80,
             "use_gravity": )" +
                         gravity + R"(},
            {"type": "capsule_collider", "friction": 0, "radius": 0.42, "height": 1.6,
             "center": [0, 0.8, 0]},
            {"type": "cs_body"}, {"type": "cs_customize"}, {"type": "cs_clothes"}]})");
        body_ = player_->get<cs_body>();
        rb_ = player_->get<engine::rigidbody>();
        // The first frame is spent here, so that the tests start from a body that has been through
        // one frame and count only their own.
        step_frames(1);
        return *player_;
    }
    void camera_yaw(float degrees) { cam_->transform().set_rotation(engine::euler(0, degrees, 0)); }
    void stick(float rotate, float forward) {
        axis("Horizontal", rotate);
        axis("Vertical", forward);
    }
    // The frame stores the stick after its physics steps, so the step of the next frame is the
    // first to use it: that one step runs from a still body turned to `body_yaw`.
    void one_step_with(float rotate, float forward, float body_yaw = 0.0f) {
        stick(rotate, forward);
        step_frames(1);
        // The frame that stored the stick may itself have moved the body. Setting the heading and
        // clearing both velocities leaves only the push of the next step to be read.
        player_->transform().set_rotation(engine::euler(0, body_yaw, 0));
        rb_->set_velocity(engine::vec3(0.0f));
        rb_->set_angular_velocity(engine::vec3(0.0f));
        step_frames(1);
    }
    float yaw() const { return engine::to_euler(player_->transform().rotation()).y; }
    engine::vec3 pos() const { return player_->transform().position(); }
    // Leaves out the vertical part, so that falling or settling on the floor doesn't count as
    // walking.
    engine::vec3 flat_velocity() const {
        engine::vec3 v = rb_->velocity();
        v.y = 0.0f;
        return v;
    }

    engine::object* cam_ = nullptr;
    engine::object* player_ = nullptr;
    cs_body* body_ = nullptr;
    engine::rigidbody* rb_ = nullptr;
};

TEST_F(BodyTest, RunSpeedNeedsTheStickAtItsStop) {
    avatar(true);
    // Running needs one axis at its full 1: 0.99 forward walks at 1, while -1 sideways with 0.4
    // forward runs at 2.25. The other rows show what slows it: wading runs at 1.3, a seat gives 1
    // and the crawl 0.6, swimming gives 1.1 or 0.6, and the swim ring 0.1 or, in water that is too
    // shallow, 0.
    const struct row {
        float rotate, forward;
        bool run;
        int posture;
        float sea;
        float speed;
    } rows[] = {
        {0, 1, true, 0, 0, 2.25f},    {0, 0.99f, true, 0, 0, 1},    {-1, 0.4f, true, 0, 0, 2.25f},
        {0, 1, false, 0, 0, 1},       {0, -1, true, 0, 0.4f, 1.3f}, {0, 1, true, 1, 0, 1},
        {0, 1, true, 30, 0, 0.6f},    {0, 1, true, 50, 0, 1.1f},    {0, 0.5f, true, 50, 0, 0.6f},
        {0, 1, true, 55, 0.2f, 0.1f}, {0, 1, true, 55, 0.04f, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::PrintToString(r.forward) + " posture " + std::to_string(r.posture));
        cs_body::sit_state = r.posture;
        body_->sea_level = r.sea;
        axis("Fire3", r.run ? 1.0f : 0.0f);
        stick(r.rotate, r.forward);
        step_frames(1);
        EXPECT_EQ(body_->run_speed, r.speed);
    }
    // The toggle runs like the button.
    cs_body::sit_state = 0;
    body_->sea_level = 0;
    // The button is released and the stick still stands at full forward from the last row, so the
    // toggle alone makes the difference.
    axis("Fire3", 0);
    cs_main::toggle_run = true;
    step_frames(1);
    EXPECT_EQ(body_->run_speed, 2.25f);
}

TEST_F(BodyTest, TheDeadZoneZeroesTheAxesAndAStillStickKeepsTheRunSpeed) {
    avatar(true);
    // Just inside the dead zone of 0.01. The value 0.01 itself, tried below, already counts as
    // input.
    stick(0.0099f, -0.0099f);
    step_frames(1);
    EXPECT_EQ(body_->key_rotate, 0.0f);
    EXPECT_EQ(body_->key_forward, 0.0f);
    EXPECT_EQ(body_->run_speed, 2.5f);  // the default until the stick first moves
    stick(0.01f, 0.0f);
    step_frames(1);
    EXPECT_EQ(body_->key_rotate, 0.01f);
    EXPECT_EQ(body_->run_speed, 1.0f);
    axis("Fire3", 1);
    stick(0, 1);
    step_frames(1);
    stick(0, 0);
    step_frames(5);
    EXPECT_EQ(body_->run_speed, 2.25f);
    EXPECT_EQ(flat_velocity(), engine::vec3(0.0f));  // no force: every push scales with the stick
}

TEST_F(BodyTest, KeysWalkTheAvatarWhereTheCameraLooksAndShiftRuns) {
    avatar();
    camera_yaw(0);
    // With the camera at yaw 0, forward is +z and right is +x, which the position checks rely on.
    hold("w");
    step_seconds(2.0f);
    const engine::vec3 walked = pos();
    EXPECT_GT(walked.z, 1.0f);
    EXPECT_NEAR(walked.x, 0.0f, 1e-3f);
    EXPECT_NEAR(walked.y, 0.0f, 0.02f);  // stays on the floor
    const float walk_speed = flat_velocity().z;
    hold("left shift");
    step_seconds(1.0f);
    EXPECT_EQ(body_->run_speed, 2.25f);
    // The speed factor goes from 1 to 2.25; asking for 1.8 times the walking speed leaves some
    // room after one second of running.
    EXPECT_GT(flat_velocity().z, walk_speed * 1.8f);
    release("w");
    release("left shift");
    // The keyboard axis eases back to 0 over a third of a second, then the body stops dead.
    step_seconds(0.4f);
    EXPECT_LT(glm::length(flat_velocity()), 1e-4f);
}

TEST_F(BodyTest, ASidewaysKeyTurnsTheAvatarFirstAndThenWalksItThatWay) {
    avatar();
    camera_yaw(0);
    hold("d");
    step_seconds(0.25f);
    EXPECT_GT(yaw(), 5.0f);
    EXPECT_LT(pos().x, 0.1f);  // more than 60 degrees off: it only turns
    step_seconds(3.0f);
    // Steering leaves an error of up to about 2 degrees alone, so the heading stops a little short
    // of 90 and the tolerance has to be wider than that.
    EXPECT_NEAR(yaw(), 90.0f, 3.0f);
    EXPECT_GT(pos().x, 1.0f);
    EXPECT_NEAR(pos().z, 0.0f, 0.5f);
    // Seen from a camera turned round, the same key walks the other way.
    release("d");
    // The keyboard axis needs this time to ease back to 0; otherwise the old push would still be
    // there when the camera turns.
    step_seconds(0.5f);
    camera_yaw(180);
    hold("d");
    step_seconds(4.0f);
    EXPECT_NEAR(std::abs(engine::delta_angle(yaw(), 270.0f)), 0.0f, 3.0f);
}

TEST_F(BodyTest, CameraRelativeSteeringTurnsWalksOrBothByTheSticksAngle) {
    avatar(true);
    camera_yaw(0);
    // The rows close in on the two limits. Below 2 degrees the avatar only walks, from there to 60
    // it turns and walks, and beyond 60 it only turns until the angle is small enough.
    const struct row {
        float degrees;
        bool turns, walks;
    } rows[] = {{1.5f, false, true},  {2.5f, true, true}, {45, true, true},   {59.5f, true, true},
                {60.5f, true, false}, {-30, true, true},  {120, true, false}, {180, true, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.degrees);
        // Sine for sideways and cosine for forward keep the stick at full tilt, so only its angle
        // differs between rows.
        const float rad = glm::radians(r.degrees);
        one_step_with(std::sin(rad), std::cos(rad));
        const float spin = rb_->angular_velocity().y;
        EXPECT_EQ(spin != 0.0f, r.turns);
        if (r.turns) {
            // A positive angle turns with positive spin. Exactly 180 is left out of the condition,
            // so there a negative spin is expected.
            EXPECT_EQ(spin > 0.0f, r.degrees > 0.0f && r.degrees < 180.0f);
        }
        EXPECT_EQ(rb_->velocity().z > 1e-4f, r.walks);
    }
}

TEST_F(BodyTest, TurnAndWalkTurnsBeyondAThirdAndNeverWalksBackwards) {
    avatar(true);
    // In scheme 0 the sideways axis turns and the forward axis walks, whatever the camera looks
    // at. Turning starts above 0.3, so 0.3 itself does nothing and 0.31 turns.
    cs_main::sett.scheme = 0;
    const struct row {
        const char* gui;
        float rotate, forward;
        bool turns, walks;
    } rows[] = {{"none", 0.3f, 0, false, false},   {"none", 0.31f, 0, true, false},
                {"none", -1, 0, true, false},      {"none", 0, 1, false, true},
                {"none", 0, -1, false, false},     {"nogui", 0.5f, 0.5f, true, true},
                {"inv_player", 1, 1, true, false}, {"disable", 1, 1, false, false},
                {"title", 1, 1, false, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.gui) + " " + std::to_string(r.rotate) + " " +
                     std::to_string(r.forward));
        cs_main::gui_state = r.gui;
        one_step_with(r.rotate, r.forward);
        const float spin = rb_->angular_velocity().y;
        EXPECT_EQ(spin != 0.0f, r.turns);
        if (r.turns) {
            EXPECT_EQ(spin > 0.0f, r.rotate > 0.0f);
        }
        // The small threshold keeps rounding leftovers from counting as a step.
        EXPECT_EQ(rb_->velocity().z > 1e-4f, r.walks);
        EXPECT_GE(rb_->velocity().z, 0.0f);
    }
    // The bag open turns the avatar in the camera-relative scheme too.
    cs_main::sett.scheme = 1;
    cs_main::gui_state = "inv_player";
    // The same stick would turn and walk in free play. With the bag open the forward half is
    // dropped and only the turn to the left remains.
    one_step_with(-1, 1);
    EXPECT_LT(rb_->angular_velocity().y, 0.0f);
    EXPECT_NEAR(rb_->velocity().z, 0.0f, 1e-4f);
}

TEST_F(BodyTest, TheTitleMovesNothingButTheLocksStillHold) {
    avatar(true);
    cs_main::gui_state = "title";
    // Motion is given to the body directly, since the stick can't cause any here. The still-stick
    // rule then stops the sliding within one step.
    rb_->set_velocity({1, 0, 1});
    rb_->set_angular_velocity({0, 2, 0});
    step_frames(1);
    EXPECT_EQ(flat_velocity(), engine::vec3(0.0f));
    // The damping divides the spin by 5, then the body's angular drag of 5 over a step of 0.02 s
    // divides it by 1 + 5 × 0.02 = 1.1: 2 / 5 / 1.1 is about 0.364.
    EXPECT_NEAR(rb_->angular_velocity().y, 2.0f / 5.0f / 1.1f, 1e-3f);
}

TEST_F(BodyTest, AngularDampingStopsASlowSpinAndLeavesATurningOne) {
    avatar(true);
    const struct row {
        float rotate, forward;
        int walkto;
        float spin, after;
    } rows[] = {
        {0, 0, 0, 1, 1 / 5.0f / 1.1f},  // divided by 5, then the body's own drag
        {0.49f, 0, 0, 1, -1},           // turning torque and damping in one step
        {0, 0, 0, 0.009f, 0},           // too slow: stopped
        {0.5f, 0, 0, 1, -1},            // turning: no damping
        {0, 0.2f, 0, 1, -1},            // walking: no damping
        {0, 0, 5, 1, 1 / 1.1f},         // walking to a spot: no damping
    };
    // An "after" of 0 or more is the exact spin expected. With -1 the stick's own push is mixed
    // in, so only a range is checked.
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.rotate) + " " + std::to_string(r.forward));
        body_->target_pos_counter = r.walkto;
        stick(r.rotate, r.forward);
        step_frames(1);
        // The frame before has already turned the avatar a little; a fresh heading and spin make
        // the next step start the same for each row.
        player_->transform().set_rotation(engine::identity_quat());
        rb_->set_angular_velocity({0, r.spin, 0});
        step_frames(1);
        const float w = rb_->angular_velocity().y;
        if (r.after >= 0) {
            EXPECT_NEAR(w, r.after, 1e-4f);
        } else if (r.rotate == 0.49f) {
            EXPECT_LT(w, 1.0f);  // damped although pushed
            // Damping alone would leave 1 / 5 / 1.1, about 0.18, so a spin above 0.2 shows that
            // the push was added to it.
            EXPECT_GT(w, 0.2f);
        } else {
            // Without damping only the drag takes something off, 1 / 1.1 or about 0.91, so 0.85 is
            // well clear of the damped value.
            EXPECT_GT(w, 0.85f);
        }
    }
}

TEST_F(BodyTest, GravityAssistSpeedsUpFallsBetweenTheLimits) {
    avatar(true);
    // Gravity is off, so a change in speed comes from the assist alone: 0.35 per step, as in -0.21
    // to -0.56. Both limits are open, so -0.2 and -12 stay as they are, while -11.9 may still pass
    // the limit and reach -12.25.
    const struct row {
        float vy;
        int posture;
        float after;
    } rows[] = {{-0.1f, 0, -0.1f},    {-0.2f, 0, -0.2f},        {-0.21f, 0, -0.56f},
                {-11.9f, 0, -12.25f}, {-12.0f, 0, -12.0f},      {-15.0f, 0, -15.0f},
                {2.0f, 0, 2.0f},      {-3.0f, 50, -3.0f / 1.1f}};  // swimming: drag 5, no assist
    for (const row& r : rows) {
        SCOPED_TRACE(r.vy);
        cs_body::sit_state = r.posture;
        // Reset for each row, so that drag doesn't blur the result. The swimming row shows drag
        // put back to 5 within the same step, which gives the division by 1.1.
        rb_->drag = 0.0f;
        rb_->set_velocity({0, r.vy, 0});
        step_frames(1);
        EXPECT_NEAR(rb_->velocity().y, r.after, 1e-4f);
    }
}

TEST_F(BodyTest, TheUprightLockKeepsOnlyTheYawOfAFreeBody) {
    avatar(true);
    player_->transform().set_rotation(engine::euler(20, 45, -10));
    step_frames(1);
    const engine::vec3 e = engine::to_euler(player_->transform().rotation());
    // A tiny negative tilt reads back as nearly 360, so the angles are compared by their
    // difference.
    EXPECT_NEAR(std::abs(engine::delta_angle(e.x, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 45.0f, 1e-3f);
    EXPECT_NEAR(std::abs(engine::delta_angle(e.z, 0)), 0.0f, 1e-3f);
    // Seats and beds need a tilted avatar, so the lock must leave a kinematic body's rotation
    // alone.
    body_->f_enable_kinematic();
    player_->transform().set_rotation(engine::euler(20, 45, 0));
    step_frames(1);
    EXPECT_NEAR(engine::to_euler(player_->transform().rotation()).x, 20.0f, 1e-3f);
}

TEST_F(BodyTest, AStillBodyOnTheGroundIsHeldByDragAfterSixtySteps) {
    avatar();
    // Putting the shoes on moves the capsule and restarts the count each frame.
    ASSERT_TRUE(run_until([&] { return body_->shoes_offset == 0.015f; }, 40));
    EXPECT_EQ(body_->rb_lock_counter, 60);
    // Each still step takes one off: after 59 the count is 1 and the drag still normal. The
    // sixtieth raises the drag to 50 and starts the count again.
    step_frames(59);
    EXPECT_EQ(body_->rb_lock_counter, 1);
    EXPECT_EQ(rb_->drag, 5.0f);
    step_frames(1);
    EXPECT_EQ(body_->rb_lock_counter, 60);
    EXPECT_EQ(rb_->drag, 50.0f);
    // Any stick input, a walk-to or the race frees it again.
    stick(0, 0.5f);
    step_frames(2);  // the stick of a frame reaches the next frame's step
    EXPECT_EQ(rb_->drag, 5.0f);
    EXPECT_EQ(body_->rb_lock_counter, 60);
    stick(0, 0);
    // The first of these steps still sees the old stick and keeps the count at 60; only the second
    // counts down, to 59.
    step_frames(2);
    EXPECT_EQ(body_->rb_lock_counter, 59);
    body_->target_pos_counter = 3;
    step_frames(1);
    EXPECT_EQ(body_->rb_lock_counter, 60);
}

TEST_F(BodyTest, InTheAirTheGroundTestFindsNothing) {
    avatar(true);
    player_->transform().set_position({0, 5, 0});
    // One step before the lock would take hold. With nothing under the feet, the step must put the
    // count and the drag back instead of holding the body in the air.
    body_->rb_lock_counter = 1;
    rb_->drag = 50.0f;
    step_frames(1);
    EXPECT_EQ(rb_->drag, 5.0f);
    EXPECT_EQ(body_->rb_lock_counter, 60);
}

TEST_F(BodyTest, TheRaceDriveHoldsNineStepsAfterATapThenFades) {
    avatar(true);
    cs_main::vr = 6;
    cs_main::gui_state = "disable";  // no walking in this state: only the drive pushes
    // Just below the limit, so that the first tap reaches 3 and the second shows that it goes no
    // higher.
    body_->run_force = 2.95f;
    body_->f_run();
    EXPECT_EQ(body_->run_force, 3.0f);
    body_->f_run();
    EXPECT_EQ(body_->run_force, 3.0f);  // at most 3
    // The stick is held fully sideways, yet the spin stays 0 below: during the race drive it
    // doesn't turn the avatar.
    stick(1, 0);
    step_frames(9);
    EXPECT_EQ(body_->run_force, 3.0f);
    EXPECT_GT(rb_->velocity().z, 0.0f);
    EXPECT_NEAR(rb_->angular_velocity().y, 0.0f, 1e-6f);
    // The tenth step is the first to fade, by 0.05, and two more bring 2.95 down to 2.85.
    step_frames(1);
    EXPECT_NEAR(body_->run_force, 2.95f, 1e-5f);
    step_frames(2);
    EXPECT_NEAR(body_->run_force, 2.85f, 1e-5f);
    // It fades to 0 and not below; then the stick is back to normal rules.
    body_->run_force = 0.07f;
    // Ends the hold at once, so that both steps fade: 0.07 goes to 0.02, and the next 0.05 would
    // pass 0 but stops there.
    body_->run_wake = 0;
    step_frames(2);
    EXPECT_EQ(body_->run_force, 0.0f);
    body_->f_rb_reset();
    EXPECT_EQ(body_->run_force, 0.0f);
}

TEST_F(BodyTest, StrafingFacesTheCameraAndTurnsHarderWithTheStickCentred) {
    avatar(true);
    cs_body::wgun = 3;
    camera_yaw(0);
    const auto spin_from = [&](float body_yaw, float rotate, float forward) {
        one_step_with(rotate, forward, body_yaw);
        return rb_->angular_velocity().y;
    };
    // The body starts 30 degrees right of the camera, so the turn back is a negative spin. The
    // same start is used for the centred stick, so that the two spins can be divided.
    const float held = spin_from(30, 0.4f, 0.4f);
    EXPECT_LT(held, 0.0f);
    EXPECT_GT(flat_velocity().x, 0.0f);  // steps sideways along the camera's right
    EXPECT_GT(flat_velocity().z, 0.0f);
    // Centred, the damping runs too, but on the spin before this step's push.
    const float centred = spin_from(30, 0, 0);
    EXPECT_NEAR(centred / held, 7.0f, 0.05f);
    // An error under about 3 degrees is left alone, which keeps the avatar from trembling around
    // the camera's heading.
    EXPECT_EQ(spin_from(2.9f, 0, 0), 0.0f);
    // Backwards is allowed with a tool.
    spin_from(0, 0, -1);
    EXPECT_LT(rb_->velocity().z, 0.0f);
    // The water gun settles 15 degrees left of the camera.
    cs_body::wgun = 2;
    // For this tool -15 counts as facing the camera. From -25 the avatar is 10 degrees too far
    // left and turns back with positive spin.
    EXPECT_EQ(spin_from(-15, 0, 0), 0.0f);
    EXPECT_GT(spin_from(-25, 0, 0), 0.0f);
}

TEST_F(BodyTest, ToolModeEndsWhenSeatedOrOutOfFreePlay) {
    avatar(true);
    // Being seated and leaving free play are tried apart, and each is enough to reset the tool. A
    // message on screen is not, and a tool already at 1 stays there.
    const struct row {
        int wgun, posture;
        const char* gui;
        bool reset;
    } rows[] = {{2, 0, "none", false},
                {2, 0, "message", false},
                {3, 1, "none", true},
                {4, 0, "inv_player", true},
                {1, 1, "inv_player", false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.gui);
        cs_body::wgun = r.wgun;
        cs_body::sit_state = r.posture;
        cs_main::gui_state = r.gui;
        step_frames(1);
        EXPECT_EQ(cs_body::wgun, r.reset ? 1 : r.wgun);  // a reset tool is lowered, not put away
    }
}

TEST_F(BodyTest, InTheSwimRingTheStickPushesAndTurnsTheRing) {
    engine::object& ring = spawn(R"({"name": "obj_ring", "components": [
        {"type": "rigidbody", "use_gravity": false, "angular_drag": 0},
        {"type": "sphere_collider", "radius": 0.5}],
      "children": [{"name": "trigger_ring"}]})");
    avatar(true);
    // The body has to be kinematic and a child of the ring's trigger, so that the ring's own
    // rigidbody is what moves and carries it.
    body_->f_enable_kinematic();
    player_->set_parent(ring.find_child("trigger_ring"), true);
    cs_body::sit_state = 55;
    cs_main::sett.scheme = 0;
    auto* ring_rb = ring.get<engine::rigidbody>();
    // The same order as one_step_with, but for the ring: store the stick, clear the motion, then
    // read what one step adds.
    const auto ring_step = [&](float rotate, float forward) {
        stick(rotate, forward);
        step_frames(1);
        ring_rb->set_velocity(engine::vec3(0.0f));
        ring_rb->set_angular_velocity(engine::vec3(0.0f));
        step_frames(1);
    };
    body_->sea_level = 0.2f;
    ring_step(0, 1);
    EXPECT_EQ(body_->run_speed, 0.1f);
    // Forward on the stick therefore has to push the ring towards -z in the world to move it the
    // way the camera sees.
    EXPECT_LT(ring_rb->velocity().z, 0.0f);  // the avatar sits facing backwards
    ring_step(1, 0);
    EXPECT_GT(ring_rb->angular_velocity().y, 0.0f);
    EXPECT_EQ(body_->torque_speed, 4.0f);
    // Too shallow: the ring turns but is not pushed.
    body_->sea_level = 0.04f;
    ring_step(1, 1);
    EXPECT_EQ(body_->run_speed, 0.0f);
    EXPECT_EQ(ring_rb->velocity().z, 0.0f);
    EXPECT_GT(ring_rb->angular_velocity().y, 0.0f);
}

TEST_F(BodyTest, AsleepOrInTheDeckChairTheIconsAreThinned) {
    avatar(true);
    // An inactive template: its copies stay where they are made and can be counted.
    body_->pf_ico_alert.root =
        engine::ref<engine::object>(&spawn(R"({"name": "pf_ico_alert", "active": false,
        "components": [{"type": "cs_ico_alert"}]})"));
    auto icons = [&] {
        int n = 0;
        for (engine::object* r : w().roots())
            if (auto* icon = r->get<cs_ico_alert>(); icon && icon->kind == "zzz") ++n;
        return n;
    };
    // Icons stay in the world once made, so the second posture has to be counted from where the
    // first one ended.
    int before = 0;
    for (int posture : {58, 53}) {
        SCOPED_TRACE(posture);
        body_->ico_spawn_counter = 0;
        cs_body::sit_state = posture;
        // 260 frames hold ten chances for an icon, which gives the upper limit of 10 below.
        step_frames(26 * 10);
        // At most one each 26th step, and a coin toss thins those.
        EXPECT_GE(icons() - before, 1);
        EXPECT_LE(icons() - before, 10);
        before = icons();
    }
    cs_body::sit_state = 1;
    // 60 frames are more than two of the 26-step periods, so an icon from an ordinary seat would
    // have had its chance to show.
    step_frames(60);
    EXPECT_EQ(icons(), before);
}

TEST_F(BodyTest, SetUpWiresTheBodyAndSwitchesTheOwnLayerPairsOff) {
    // Builds its own avatar instead of calling avatar(), because the set-up looks for the chain of
    // bones down to the head and moves the helper objects there.
    spawn(R"({"name": "obj_player", "layer": 8, "components": [
        {"type": "rigidbody"}, {"type": "cs_body"}, {"type": "cs_customize"}],
      "children": [
        {"name": "obj_h_dummy", "components": [{"type": "cs_action"}]},
        {"name": "obj_cam_block"},
        {"name": "body", "children": [{"name": "metarig", "children": [{"name": "hips",
          "children": [{"name": "spine", "children": [{"name": "chest", "children": [
            {"name": "neck", "children": [{"name": "head", "position": [0, 1.5, 0]}]}]}]}]}]}]}],
      "override": [{"path": "", "type": "cs_body", "obj_h_dummy": "obj_player/obj_h_dummy"}]})");
    engine::object& p = *w().find("obj_player");
    auto* b = p.get<cs_body>();
    engine::object* head = p.find_child("body/metarig/hips/spine/chest/neck/head");
    EXPECT_EQ(b->head_bone.get(), head);
    EXPECT_EQ(b->chest_bone.get(), p.find_child("body/metarig/hips/spine/chest"));
    EXPECT_EQ(b->obj_h_dummy->parent(), head);
    // The helper starts as a child of the avatar and ends under the head bone, with its local
    // position replaced by this small offset.
    EXPECT_EQ(b->obj_h_dummy->transform().local_position(), engine::vec3(0.0f, 0.0009f, 0.00045f));
    EXPECT_EQ(head->find_child("obj_cam_block") != nullptr, true);
    // The action still names the avatar as its parent object although the helper now hangs under
    // the head, so using it reaches the whole avatar and not a bone.
    EXPECT_EQ(b->obj_h_dummy->get<cs_action>()->parent_obj.get(), &p);
    EXPECT_EQ(b->rb_comp.get(), p.get<engine::rigidbody>());
    // The inertia is read only after a frame has run; the references above are already there right
    // after the spawn.
    step_frames(1);
    const engine::vec3 inertia = p.get<engine::rigidbody>()->inertia_tensor();
    EXPECT_NEAR(inertia.x, 0.1f, 1e-5f);
    EXPECT_NEAR(inertia.y, 2.4f, 1e-5f);
    EXPECT_NEAR(inertia.z, 0.1f, 1e-5f);
    auto& physics = w().system<engine::physics_world>();
    for (auto [a, c] : {std::pair{8, 8}, std::pair{8, 14}, std::pair{8, 15}, std::pair{11, 14},
                        std::pair{11, 15}, std::pair{9, 17}})
        EXPECT_TRUE(physics.get_ignore_layer_collision(a, c)) << a << " " << c;
    // The pair of 8 and 11 must go on colliding, so switching off all pairs of layer 8 would be
    // wrong.
    EXPECT_FALSE(physics.get_ignore_layer_collision(8, 11));
    // The looks were set up from the player's record.
    EXPECT_EQ(p.get<cs_customize>()->default_scale, engine::vec3(1.0f));
    EXPECT_EQ(p.get<cs_customize>()->hair, cs_main::player.hair);
    step_seconds(3.5f);  // the eyes' first twitch comes within 3 s
    EXPECT_NE(b->eye_saccade_target, engine::vec2(0.0f));
}

TEST_F(BodyTest, KinematicSwitchesAndTheCapsuleReset) {
    avatar(true);
    body_->f_enable_kinematic();
    EXPECT_TRUE(rb_->is_kinematic);
    EXPECT_EQ(rb_->collision_detection, engine::collision_detection_mode::continuous_speculative);
    EXPECT_EQ(rb_->interpolation, engine::rigidbody_interpolation::none);
    body_->f_disable_kinematic();
    EXPECT_FALSE(rb_->is_kinematic);
    EXPECT_EQ(rb_->collision_detection, engine::collision_detection_mode::continuous_dynamic);
    EXPECT_EQ(rb_->interpolation, engine::rigidbody_interpolation::interpolate);

    auto* capsule = player_->get<engine::capsule_collider>();
    capsule->radius = 0.1f;
    capsule->direction = 2;
    // The three heights get values the reset has to treat differently: the base goes back to 0.8,
    // while both offsets stay and are taken off it, 0.8 - 0.015 - 0.05 = 0.735.
    body_->caps_center = 0.5f;
    body_->shoes_offset = 0.015f;
    body_->scale_offset = 0.05f;
    body_->f_capsule_reset();
    EXPECT_EQ(capsule->radius, 0.42f);
    EXPECT_EQ(capsule->height, 1.6f);
    EXPECT_EQ(capsule->direction, 1);
    EXPECT_EQ(body_->caps_center, 0.8f);
    EXPECT_NEAR(capsule->center.y, 0.735f, 1e-6f);

    // Without a body the switches do nothing.
    engine::object& bare = spawn(R"({"name": "bare", "components": [{"type": "cs_body"}]})");
    bare.get<cs_body>()->f_enable_kinematic();
    bare.get<cs_body>()->f_disable_kinematic();
}

TEST_F(BodyTest, RideResetGetsOffTheBicycleWithThePillowAndFreesTheBody) {
    avatar(true);
    // The pillow lies on the seat with a pickup spot inside it; the item code of that spot is what
    // has to end up in the hand.
    engine::object& bike = spawn(R"({"name": "obj_bicycle", "components": [{"type": "cs_bicycle"}],
        "children": [{"name": "frame", "children": [{"name": "trigger_bicycle", "children": [
          {"name": "pf_pillow", "components": [{"type": "box_collider", "is_trigger": true}],
           "children": [{"name": "pf_item_obtain",
                         "components": [{"type": "cs_action", "obtain": "94001"}]}]}]}]}]})");
    engine::object* seat = bike.find_child("frame/trigger_bicycle");
    engine::object* pillow = seat->find_child("pf_pillow");
    // The avatar hangs below the seat while it rides, and the reset must both let go of this
    // parent and stop the bicycle.
    player_->set_parent(seat, true);
    bike.get<cs_bicycle>()->active = true;
    body_->f_enable_kinematic();
    body_->run_force = 1.0f;
    body_->f_rb_reset();
    EXPECT_FALSE(bike.get<cs_bicycle>()->active);
    EXPECT_EQ(cs_main::player.equip[8], "94001");
    // The pickup spot has to go once the pillow is in the hand, or it could be taken a second
    // time. The collider stops being a trigger at the same moment.
    EXPECT_EQ(pillow->find_child("pf_item_obtain"), nullptr);
    EXPECT_FALSE(pillow->get<engine::collider>()->is_trigger);
    // The hand holds the very object that lay on the seat, not a new one made from the item code.
    EXPECT_EQ(player_->get<cs_clothes>()->obj_hold.get(), pillow);
    EXPECT_EQ(player_->parent(), nullptr);
    EXPECT_FALSE(rb_->is_kinematic);
    EXPECT_EQ(body_->run_force, 0.0f);
    EXPECT_EQ(player_->get<engine::capsule_collider>()->radius, 0.42f);
}

TEST_F(BodyTest, CoolDownsHoldTheirFlagForTheirTime) {
    avatar(true);
    body_->start_routine(body_->f_sfx_cooldown());
    body_->start_routine(body_->f_ps_cooldown(0.5f));
    // Both flags are up as soon as the routines start, before a frame has run, so a second sound
    // or splash in the same frame already finds them set.
    EXPECT_EQ(body_->sfx_cooldown, 1);
    EXPECT_EQ(body_->ps_cooldown, 1);
    step_seconds(0.32f);
    EXPECT_EQ(body_->sfx_cooldown, 0);
    EXPECT_EQ(body_->ps_cooldown, 1);
    // Together 0.52 s have passed, just over the 0.5 s asked for, while the check at 0.32 s fell
    // inside it.
    step_seconds(0.2f);
    EXPECT_EQ(body_->ps_cooldown, 0);
}

TEST_F(BodyTest, TheSampleApartmentLetsTheAvatarWalkUpToTheTable) {
    use_content("content");
    // The scenes are loaded in this order, "boot" before the apartment, with a frame in between so
    // that the first one has run before it is replaced.
    ASSERT_TRUE(load_scene("boot"));
    step_frames(1);
    ASSERT_TRUE(load_scene("scene_apart"));
    step_frames(2);
    cs_main::gui_state = "none";
    engine::object* p = w().find("obj_player");
    ASSERT_NE(p, nullptr);
    // Gives the avatar a second to settle on the floor, so that the start height compared at the
    // end is its resting one.
    step_seconds(1.0f);
    const engine::vec3 start = p->transform().position();
    hold("up");
    step_seconds(0.8f);
    // The speed is read halfway, while the way is still clear; by the end the table has stopped
    // the avatar.
    EXPECT_GT(p->get<cs_body>()->rb_comp->velocity().z, 1.2f);  // walking pace
    step_seconds(1.2f);
    release("up");
    // The table's front is 1.1 ahead; the capsule's radius stops the body short of it.
    const engine::vec3 end = p->transform().position();
    // 1.1 - 0.42 = 0.68: the centre stops one capsule radius before the table's front.
    EXPECT_NEAR(end.z, 1.1f - 0.42f, 0.02f);
    EXPECT_NEAR(end.x, start.x, 1e-3f);
    EXPECT_NEAR(end.y, start.y, 0.01f);
}

}  // namespace
}  // namespace game
