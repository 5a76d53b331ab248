// The head and eyes after animation: turning toward a target with the lock's hysteresis, the
// eyes taking the rest of the turn; the idle looks and the hunger on the idle counter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/math.h"
#include "game/avatar/cs_body.h"
#include "game/core/cs_main.h"
#include "tests/game/avatar/avatar_fixture.h"

namespace game {
namespace {

class LookTest : public testing::AvatarTest {
protected:
    void SetUp() override {
        AvatarTest::SetUp();
        marker_ = &spawn(R"({"name": "obj_h_dummy", "position": [0, 1.5, 0]})");
        body_->obj_h_dummy = marker_;
        body_->idle_counter = 100000;  // no idle look meddles
        rb_->is_kinematic = true;
    }
    // A target at head height, `degrees` to the right of the facing.
    engine::object& target(float degrees) {
        const float r = glm::radians(degrees);
        engine::object& t = spawn(R"({"name": "obj_target"})");
        t.transform().set_position({2.0f * std::sin(r), 1.5f, 2.0f * std::cos(r)});
        return t;
    }
    engine::object* marker_ = nullptr;
};

TEST_F(LookTest, TheHeadTurnsToATargetAndHoldsOnBetweenFiftyAndSixtyDegrees) {
    struct row {
        float degrees;
        int lock_before;
        float head_yaw;  // the wanted turn
        float eye_x;
    } rows[] = {
        {45.0f, 0, 20.0f, 0.1f},  // 25 beyond the head's reach, clamped to 0.1
        {-30.0f, 0, -20.0f, -0.1f}, {10.0f, 0, 10.0f, 0.0f},  // the head alone
        {55.0f, 1, 20.0f, 0.1f},                              // held on to
        {55.0f, 0, 0.0f, 0.0f},                               // never caught
        {180.0f, 1, 0.0f, 0.0f},                              // straight behind
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.degrees);
        engine::object& t = target(r.degrees);
        body_->obj_look_target = &t;
        body_->look_target_lock = r.lock_before;
        body_->eye_target = engine::vec2(0.0f);
        body_->on_late_update();  // the after-animation work alone: no scan changes the target
        EXPECT_NEAR(body_->head_rot_target.y, r.head_yaw, 1e-3f);
        EXPECT_NEAR(body_->head_rot_target.x, 0.0f, 1e-3f);
        EXPECT_NEAR(body_->eye_target.x, r.eye_x, 1e-4f);
        w().destroy(engine::ref<engine::object>(&t));
    }
}

TEST_F(LookTest, TheHeadBoneTurnsOnTopOfItsPoseWithoutAddingUp) {
    engine::object& head = spawn(R"({"name": "head"})");
    body_->head_bone = &head;
    // A spot in reach, 45 degrees to the right at the marker's height.
    marker_->transform().set_position({0, 0.5f, 0});
    spawn(R"({"name": "trigger_spot", "tag": "tag_action", "position": [0.212, 0.5, 0.212],
        "components": [{"type": "box_collider", "is_trigger": true, "size": [0.1, 0.1, 0.1]}]})");
    step_seconds(3.0f);
    const float yaw = engine::delta_angle(0.0f, engine::to_euler(head.transform().rotation()).y);
    EXPECT_NEAR(yaw, 20.0f, 0.5f);
    step_seconds(1.0f);
    EXPECT_NEAR(engine::delta_angle(0.0f, engine::to_euler(head.transform().rotation()).y), yaw,
                0.5f);
}

TEST_F(LookTest, IdleLooksFollowThePostureAndTheHungerGrowsToItsBound) {
    body_->obj_look_target = {};
    cs_body::sit_state = 58;
    for (int i = 0; i < 20; ++i) {
        body_->f_idle_begin("sleep");
        EXPECT_GE(body_->head_rot_target.y, -2.0f);
        EXPECT_LE(body_->head_rot_target.y, 1.0f);
        EXPECT_EQ(body_->head_rot_target.x, 0.0f);
    }
    // The counter's turn: a look begins in free play, never with a tool raised.
    struct row {
        int posture, wgun;
        const char* gui;
        int idle_after;
    } rows[] = {{0, 0, "none", 1}, {0, 2, "none", 0}, {0, 0, "kiss", 0}, {53, 0, "none", 1}};
    for (const row& r : rows) {
        body_->f_idle_stop();
        cs_body::sit_state = r.posture;
        cs_body::wgun = r.wgun;
        cs_main::gui_state = r.gui;
        body_->idle_counter = 1;
        step_frames(1);
        EXPECT_EQ(body_->idle_state, r.idle_after) << r.posture << " " << r.wgun << " " << r.gui;
        EXPECT_GE(body_->idle_counter, 149);
    }
    cs_body::wgun = 0;
    cs_main::gui_state = "none";
    cs_main::player.food = -49.99f;
    cs_main::player.drink = 20.0f;
    body_->f_food_decrease();
    body_->f_food_decrease();
    EXPECT_EQ(cs_main::player.food, -50.0f);
    EXPECT_NEAR(cs_main::player.drink, 19.96f, 1e-4f);
}

}  // namespace
}  // namespace game
