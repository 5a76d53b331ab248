// The hand tools: raising and lowering, the water gun's shots and charge, filling at the water,
// the watering can, the racket's reach and the broom.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "game/avatar/cs_body.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_clothes.h"
#include "game/world/cs_petal.h"
#include "tests/game/avatar/avatar_fixture.h"

namespace game {
namespace {

class ToolTest : public testing::AvatarTest {
protected:
    // The held gun or can with its emitters and its inactive water-ball template.
    engine::object& hold_tool(const char* value, int wgun) {
        engine::object& tool = spawn(R"({"name": "pf_wgun", "position": [0.2, 1, 0.3],
            "children": [{"name": "gun", "children": [
              {"name": "shoot", "components": [{"type": "particle_system", "play_on_awake": false}],
               "children": [{"name": "obj_ball", "active": false, "components": [
                 {"type": "rigidbody", "mass": 1, "use_gravity": false},
                 {"type": "sphere_collider", "radius": 0.05}]}]},
              {"name": "charge", "components": [{"type": "particle_system", "play_on_awake": false}]}]},
              {"name": "ps_dust", "components": [{"type": "particle_system", "play_on_awake": false}]}]})");
        player_->get<cs_clothes>()->obj_hold = &tool;
        cs_main::player.equip[8] = value;
        cs_body::wgun = wgun;
        return tool;
    }
    int particles(engine::object& tool, const char* path) {
        return tool.find_child(path)->get<engine::particle_system>()->particle_count();
    }
    engine::object* ball() { return w().find("obj_wball"); }
};

TEST_F(ToolTest, RaisingPicksTheModeByTheItemAndLoweringPutsItBack) {
    struct row {
        const char* hand;
        int posture;
        int raised;  // wgun afterwards
    } rows[] = {{"90700/5", 0, 2}, {"90701", 0, 3}, {"90702", 0, 4},
                {"90703/5", 0, 5}, {"90705", 0, 1},  // no tool of its own: stays lowered
                {"90700/5", 1, 1}};                  // seated: refused
    for (const row& r : rows) {
        SCOPED_TRACE(r.hand);
        hold_tool(r.hand, 1);
        cs_body::sit_state = r.posture;
        body_->f_wgun_switch();
        EXPECT_EQ(cs_body::wgun, r.raised);
        if (r.raised > 1) {
            EXPECT_TRUE(plays(4, "metarig|HoldGun") || plays(4, "metarig|HoldTennis") ||
                        plays(4, "metarig|HoldBroom") || plays(4, "metarig|HoldWCan"));
            body_->f_wgun_switch();  // in the raise's cool-down: nothing
            EXPECT_EQ(cs_body::wgun, r.raised);
            step_seconds(0.35f);
            body_->f_wgun_switch();
            EXPECT_EQ(cs_body::wgun, 1);
            EXPECT_TRUE(plays(4, "metarig|HoldSNone"));
        }
        cs_body::sit_state = 0;
    }
}

TEST_F(ToolTest, TheLastShotOfTheGunFiresThenItIsEmpty) {
    engine::object& gun = hold_tool("90700/1", 2);
    body_->f_wgun_use();
    EXPECT_EQ(cs_main::player.equip[8], "90700/0");
    EXPECT_EQ(at("gui_tl/gui_money/gui_text").get<engine::text>()->value, "charge: 0 %");
    EXPECT_GE(particles(gun, "gun/shoot"), 15);
    EXPECT_LE(particles(gun, "gun/shoot"), 24);
    ASSERT_NE(ball(), nullptr);
    EXPECT_EQ(ball()->parent(), nullptr);
    step_frames(1);
    EXPECT_GT(glm::length(ball()->get<engine::rigidbody>()->velocity()), 100.0f);  // 150 on 1
    step_seconds(0.15f);
    body_->f_wgun_use();
    EXPECT_TRUE(said("wgunempty"));
    EXPECT_EQ(cs_main::player.equip[8], "90700/0");
}

TEST_F(ToolTest, AShotBallIsGoneOneAndAHalfSecondsLater) {
    hold_tool("90700/5", 2);
    body_->f_wgun_use();
    engine::ref<engine::object> shot(ball());
    ASSERT_TRUE(shot);
    step_seconds(1.4f);
    EXPECT_TRUE(shot);
    step_seconds(0.2f);
    EXPECT_FALSE(shot);
}

TEST_F(ToolTest, FillingLowersARaisedGunFirstThenAddsOnePerTenthOfASecond) {
    // The water spot right ahead, in the avatar's reach.
    engine::object& water =
        spawn(R"({"name": "trigger_water", "tag": "tag_action", "position": [0, 0.5, 0.3],
        "components": [{"type": "box_collider", "is_trigger": true, "size": [0.3, 0.3, 0.3]},
                       {"type": "cs_action", "action": "water"}]})");
    step_frames(3);
    ASSERT_EQ(cs_main::action_trigger.get(), &water);
    hold_tool("90700", 2);  // no charge field: empty
    body_->f_wgun_charge();
    EXPECT_EQ(cs_body::wgun, 1);
    body_->f_wgun_charge();
    EXPECT_EQ(cs_body::wgun, -1);
    step_seconds(0.95f);
    const int charge = std::stoi(cs_main::player.equip[8].substr(6));
    EXPECT_GE(charge, 9);  // one at once, then one each tenth of a second
    EXPECT_LE(charge, 10);
    water.transform().set_position({10, 0.5, 0});  // walked away
    step_seconds(0.2f);
    const std::string left = cs_main::player.equip[8];
    step_seconds(0.3f);
    EXPECT_EQ(cs_body::wgun, 1);
    EXPECT_EQ(cs_main::player.equip[8], left);
    // Full at 100.
    water.transform().set_position({0, 0.5, 0.3});
    step_frames(2);
    cs_main::player.equip[8] = "90700/99";
    body_->f_wgun_charge();
    step_seconds(0.3f);
    EXPECT_EQ(cs_main::player.equip[8], "90700/100");
    EXPECT_EQ(cs_body::wgun, 1);
}

TEST_F(ToolTest, TheWateringCanPoursTenBurstsAndOneBall) {
    engine::object& can = hold_tool("90703/3", 5);
    body_->start_routine(body_->f_wcan_use());
    EXPECT_EQ(cs_main::player.equip[8], "90703/0");  // 5 a use, never below 0
    step_seconds(0.85f);
    EXPECT_EQ(ball(), nullptr);
    step_seconds(0.25f);  // the tenth burst, 0.9 s after the first
    EXPECT_NE(ball(), nullptr);
    EXPECT_GE(particles(can, "gun/shoot"), 20);
    step_seconds(0.3f);
    body_->start_routine(body_->f_wcan_use());
    EXPECT_TRUE(said("wgunempty"));
}

TEST_F(ToolTest, TheRacketMovesAtMostTwoBodiesInReach) {
    hold_tool("90701", 3);
    for (float x : {-0.2f, 0.0f, 0.2f})
        spawn(R"({"name": "obj_box", "position": [)" + std::to_string(x) + R"(, 0.5, 0.6],
            "components": [{"type": "rigidbody", "mass": 2, "use_gravity": false},
                           {"type": "box_collider", "size": [0.1, 0.1, 0.1]}]})");
    body_->start_routine(body_->f_tennis_use());
    step_seconds(0.35f);
    int moved = 0;
    for (engine::object* r : w().roots())
        if (r->name == "obj_box" && glm::length(r->get<engine::rigidbody>()->velocity()) > 0.5f)
            ++moved;
    EXPECT_EQ(moved, 2);
}

TEST_F(ToolTest, TheRacketReachesFurtherInTheMatchAndHitsTheCompanion) {
    hold_tool("90701", 3);
    cs_main::player.gfref = 2;  // without a partner she keeps herself switched off
    spawn(R"({"name": "obj_chara", "layer": 11, "position": [0, 0.5, 1.6], "components": [
        {"type": "rigidbody", "mass": 50, "use_gravity": false}, {"type": "cs_chara"},
        {"type": "capsule_collider", "radius": 0.3, "height": 1.6}]})");
    for (int vr : {0, 2}) {
        SCOPED_TRACE(vr);
        quiet();
        cs_main::vr = vr;
        body_->start_routine(body_->f_tennis_use());
        step_seconds(0.35f);
        EXPECT_EQ(said("baka"), vr == vr_tennis);  // her line when the ball hits her
        step_seconds(1.0f);
    }
}

TEST_F(ToolTest, OneSweepRemovesOnePetal) {
    hold_tool("90702", 4);
    for (float x : {-0.1f, 0.1f})
        spawn(R"({"name": "obj_leaf", "position": [)" + std::to_string(x) + R"(, 0.05, 0.5],
            "components": [{"type": "box_collider", "is_trigger": true, "size": [0.1, 0.1, 0.1]},
                           {"type": "cs_petal"}]})");
    auto leaves = [&] {
        int n = 0;
        for (engine::object* r : w().roots())
            if (r->name == "obj_leaf" && !r->is_destroyed()) ++n;
        return n;
    };
    body_->start_routine(body_->f_broom_use());
    step_seconds(0.15f);
    EXPECT_EQ(leaves(), 1);
}

}  // namespace
}  // namespace game
