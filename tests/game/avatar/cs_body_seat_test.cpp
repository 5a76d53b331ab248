// The sit button's own rules and getting out of bed: what it refuses, and the bed's way back
// onto the avatar's feet.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "game/avatar/cs_body.h"
#include "game/core/cs_main.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

class SitButtonTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        start();
        cs_main::gui_state = "none";
        spawn(R"({"name": "obj_floor", "position": [0, -0.1, 0], "scale": [20, 0.2, 20],
                  "components": [{"type": "box_collider"}]})");
        spawn(R"({"name": "obj_bed", "position": [0, 0.25, 0], "children": [
            {"name": "trigger_bed", "tag": "tag_bench", "position": [0, 0.3, 0],
             "components": [{"type": "box_collider", "is_trigger": true, "size": [1.2, 0.4, 2]}]}]})");
        player_ = &spawn(R"({"name": "obj_player", "layer": 8, "components": [
            {"type": "rigidbody", "mass": 60, "constraints": 80},
            {"type": "capsule_collider", "friction": 0, "radius": 0.42, "height": 1.6,
             "center": [0, 0.8, 0]},
            {"type": "cs_body"}, {"type": "cs_clothes"}, {"type": "cs_customize"}]})");
        body_ = player_->get<cs_body>();
        step_frames(1);
    }
    engine::object* player_ = nullptr;
    cs_body* body_ = nullptr;
};

TEST_F(SitButtonTest, RefusalsLeaveThePostureAlone) {
    struct row {
        int posture;
        int vr;
        int walking;  // walk-to steps left
        const char* hand;
        bool sits_down;  // reaches the seat search (the bed is in reach)
        bool handsfull;
    } rows[] = {
        {0, 0, 0, "0", true, false},     {0, 1, 0, "0", false, false},  // an event runs
        {0, 0, 5, "0", false, false},                                   // still walking somewhere
        {0, 0, 0, "90703", false, true},                                // the watering can stays up
        {0, 0, 0, "90601", false, true},  // so does a float, by its category
        {0, 0, 0, "33001", false, true},  // an ordinary item may sit, but not on the bed
        {50, 0, 0, "0", false, false},    // swimming
    };
    for (const row& r : rows) {
        body_->target_bench = {};
        cs_body::sit_state = r.posture;
        cs_main::vr = r.vr;
        body_->target_pos_counter = r.walking;
        cs_main::player.equip[8] = r.hand;
        body_->f_sit();
        EXPECT_EQ(body_->target_bench.get() != nullptr, r.sits_down) << r.posture << r.hand;
        EXPECT_EQ(cs_main::gui_state == "message", r.handsfull) << r.hand;
        EXPECT_EQ(cs_body::sit_state, r.posture);
        cs_main::gui_state = "none";
    }
}

TEST_F(SitButtonTest, GettingUpWaitsForTheModelsAnimatorToBeIdle) {
    // As on the real avatar, the animator sits on the model below the body.
    engine::object& avatar = spawn(R"({"name": "obj_player", "layer": 8, "position": [5, 0, 0],
        "components": [{"type": "rigidbody", "mass": 60, "constraints": 80}, {"type": "cs_body"}],
        "children": [{"name": "model",
          "components": [{"type": "animator", "controller": "anim/avatar_walk"}]}]})");
    auto* body = avatar.get<cs_body>();
    auto* anim = avatar.find_child("model")->get<engine::animator>();
    ASSERT_EQ(body->animator_comp.get(), anim);
    struct row {
        int posture;
        const char* playing;
        int after;
    } rows[] = {
        {11, "metarig|Walk", 11},      // on the ground, still moving
        {11, "metarig|AAAIdle", 12},   // gets up
        {30, "metarig|SitCrawl", 30},  // the crawl's own move, untagged
        {30, "metarig|Walk", 35},      // crawling along or still, it gets up
        {30, "metarig|AAAIdle", 35},
    };
    for (const row& r : rows) {
        cs_body::sit_state = r.posture;
        body->target_pos_counter = 0;
        anim->play(r.playing, 0);
        body->f_sit();
        EXPECT_EQ(cs_body::sit_state, r.after) << r.posture << " " << r.playing;
    }
}

TEST_F(SitButtonTest, OutOfBedRisesThenStepsOntoItsFeet) {
    body_->f_begin_sleep();
    ASSERT_EQ(cs_body::sit_state, 58);
    step_frames(2);
    body_->f_sit();
    EXPECT_EQ(cs_body::sit_state, 59);
    EXPECT_EQ(body_->target_bench.get(), w().find("obj_bed/trigger_bed"));
    ASSERT_TRUE(run_until([&] { return cs_body::sit_state == 0; }, 600));
    EXPECT_FALSE(player_->get<engine::rigidbody>()->is_kinematic);
}

}  // namespace
}  // namespace game
