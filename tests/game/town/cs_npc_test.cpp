// The townsperson agent: eating what it holds, walking its waypoints with the stuck test,
// looking for the player, pausing for a talk, opening doors and joining the player.
#include "game/town/cs_npc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/physics/rigidbody.h"
#include "game/companion/cs_chara.h"
#include "game/companion/cs_walk.h"
#include "game/dialogue/cs_ref.h"
#include "game/looks/cs_clothes.h"
#include "game/world/cs_door.h"
#include "tests/game/town/town_fixture.h"

namespace game {
namespace {

using engine::vec3;

// Drives one townsperson at a time through its daily behaviour by setting the counters and states
// it reads, stepping frames, and checking the fields it writes. Most of the flow goes through
// sub_behavior, which says what the agent is doing now, and next_wp, which says where it is
// heading; navmesh_comp carries out the movement. Several tests put the agent at the edge of an
// event, such as a counter with one frame left, so that the following step triggers it. Agents and
// routes reuse the same names, so the looping tests destroy them and step a frame before building
// the next case.
class CsNpcTest : public testing::TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        m = &start();
        yard();
    }
    cs_main* m = nullptr;
};

TEST_F(CsNpcTest, EatsWhatItHoldsBiteByBiteThenEmptiesTheHand) {
    struct row {
        const char* held;
        // The fields are item, a value that is carried along, and the bites left; when missing
        // they read as 100 and 3. So "30001" becomes "30001/100/2" at the first count-down,
        // reaches 0 bites at the third, and the fourth empties the hand to "0".
        std::vector<std::string> after;  // the hand slot after each count-down
    } rows[] = {
        {"30001", {"30001/100/2", "30001/100/1", "30001/100/0", "0"}},
        {"30002/80/1", {"30002/80/0", "0"}},
        {"30002/50", {"30002/50/2"}},
        {"30002/x7/1", {"30002/0/0", "0"}},  // a field that is not a number reads 0
        {"32001", {"32001"}},                // not food
    };
    for (const row& r : rows) {
        cs_npc& npc = person("npc_a", {0, 0, 0}, "");
        step_frames(1);
        auto* clothes = npc.owner().get<cs_clothes>();
        engine::object& cup = spawn(R"({"name": "obj_cola"})");
        // Kept apart from clothes->obj_hold, which is empty at the end of the rows that finish the
        // food, so the clean-up below still has something to name the cup by.
        const engine::ref<engine::object> cup_ref(&cup);
        clothes->obj_hold = cup_ref;
        npc.clothes_array[8] = r.held;
        npc.idle_state = 0;
        // One frame left on the counter, so the next step is the first count-down.
        npc.idle_counter = 1;
        for (const std::string& expected : r.after) {
            step_frames(1);
            EXPECT_EQ(npc.clothes_array[8], expected) << r.held;
            // The pose checks apply when a bite was taken, which is neither when the hand was just
            // emptied nor when the item was not food and stayed as it was.
            if (expected != "0" && expected != r.held) {
                // A bite refills the counter with a varying value between 199 and 218, so the test
                // reads the counter instead of assuming a fixed wait.
                EXPECT_GE(npc.idle_counter, 199) << r.held;
                EXPECT_LE(npc.idle_counter, 218) << r.held;
                EXPECT_EQ(npc.idle_state, 2) << r.held;
                EXPECT_TRUE(npc.owner()
                                .find_child("body")
                                ->get<engine::animator>()
                                ->current_state(1)
                                .is_name("metarig|DrinkCup"));
                // Stops one frame short of the next count-down, leaving the counter at 1. The
                // single step at the top of the loop then takes the next bite.
                step_frames(npc.idle_counter - 1);  // the pose ends 2 s after the bite
                EXPECT_EQ(npc.idle_state, 0) << r.held;
            }
        }
        if (r.after.back() == "0") {
            EXPECT_FALSE(clothes->obj_hold) << r.held;
            // Emptying the hand does not cost a turn: the same count-down goes on to start an
            // ordinary idle pose, state 1 instead of the eating state 2.
            EXPECT_EQ(npc.idle_state, 1) << r.held;  // an idle pose in the same step
        }
        w().destroy(&npc.owner());
        w().destroy(cup_ref);
    }
}

TEST_F(CsNpcTest, FootstepsFollowTheWalkDriversStateAndStopWithoutADriver) {
    cs_npc& npc = person("npc_a", {0, 0, 0}, "");
    step_frames(1);
    auto* walk = npc.owner().get<cs_walk>();
    auto* steps = npc.owner().get<engine::audio_source>();
    ASSERT_TRUE(walk && steps);
    // A running driver could overwrite walk_state. Switched off, it keeps the value written here
    // while the agent can still read it.
    walk->set_enabled(false);  // its state is set by hand below
    auto shod = std::make_shared<engine::audio_clip>();
    shod->samples.assign(44100, 0.1f);  // a second
    steps->clip = shod;
    npc.sub_behavior = "walk";
    struct row {
        const char* state;
        bool playing;
        float pitch;
    } rows[] = {{"walk", true, 1.5f},
                {"run", true, 2.0f},
                {"idle", false, 1.5f},
                {"rotate", true, 1.5f},
                {"run", true, 2.0f}};
    for (const row& r : rows) {
        walk->walk_state = r.state;
        step_frames(1);
        EXPECT_EQ(steps->is_playing(), r.playing) << r.state;
        EXPECT_FLOAT_EQ(steps->pitch, r.pitch) << r.state;
    }
    // Waiting, or with the driver gone, it stands: the steps stop.
    npc.sub_behavior = "wait";
    step_frames(1);
    // walk_state still says "run" from the last row, so the silence comes from the activity alone.
    EXPECT_FALSE(steps->is_playing());
    npc.sub_behavior = "walk";
    step_frames(1);
    EXPECT_TRUE(steps->is_playing());
    // Removed while the steps are playing at the pitch of 2.0, so the two checks below show that
    // both the sound and the pitch are reset.
    w().destroy(walk);
    step_frames(2);
    EXPECT_FALSE(steps->is_playing());
    EXPECT_FLOAT_EQ(steps->pitch, 1.5f);
}

TEST_F(CsNpcTest, ARouteLoopsBackToItsFirstWaypointAndAVisitorStaysOnItsLast) {
    for (const char* role : {"route", "visitor"}) {
        route("wps", {{"wp_a", {0, 0, 0}}, {"wp_b", {3, 0, 0}}, {"wp_c", {3, 0, 3}}});
        cs_npc& npc = person("npc_a", {0, 0, 0},
                             R"("behavior": ")" + std::string(role) + R"(", "obj_wp": "wps")");
        std::vector<int> reached;
        // The route ends the loop with its fifth stop. A visitor that settles on its last waypoint
        // does not collect five, so the frame limit ends its pass.
        for (int i = 0; i < 3000 && reached.size() < 5; ++i) {
            step_frames(1);
            // One wait lasts many frames; comparing with the last entry records it once. The agent
            // starts at wp_a, so the first stop of a route is index 1.
            if (npc.sub_behavior == "wait" && (reached.empty() || reached.back() != npc.next_wp))
                reached.push_back(npc.next_wp);
        }
        if (std::string(role) == "route") {
            EXPECT_EQ(reached, (std::vector<int>{1, 2, 0, 1, 2}));
        } else {
            // The shuffle never moves the last waypoint; once there it stays.
            ASSERT_FALSE(reached.empty());
            EXPECT_EQ(reached.back(), 2);
            // Time enough for another departure, if there were one; the index and the position
            // must both be unchanged in effect.
            step_seconds(20.0f);
            EXPECT_EQ(npc.next_wp, 2);
            EXPECT_LT(flat_distance(npc.transform().position(), {3, 0, 3}), 0.5f);
        }
        w().destroy(&npc.owner());
        w().destroy(w().find("wps"));
        step_frames(1);
    }
}

// The game's own townsperson (a dynamic body with gravity, its capsule set by its shoe height)
// walking its route: the body rests on the ground, so it never moves faster than the walk, where
// a capsule hanging above the ground fell at 24 m/s with the agent putting it back every frame.
TEST_F(CsNpcTest, AWalkingTownspersonsBodyMovesAtItsWalkingSpeed) {
    route("wps", {{"wp_a", {0, 0, 0}}, {"wp_b", {8, 0, 0}}});
    use_content("content");
    engine::object& o = spawn(R"({"template": "templates/chars/npc_town", "name": "npc_walker",
        "position": [0, 0, 0], "override": [{"path": "", "type": "cs_npc",
        "behavior": "route", "obj_wp": "wps"}]})");
    const auto* npc = o.get<cs_npc>();
    const auto* body = o.get<engine::rigidbody>();
    ASSERT_TRUE(npc && body);
    int walked = 0;
    float fastest = 0.0f, lowest = 0.0f;
    for (int i = 0; i < 400; ++i) {
        step_frames(1);
        // Frames at a stop, frames with a kinematic body and the first 25 frames are left out,
        // since they say nothing about the speed of a steady walk.
        if (npc->sub_behavior != "walk" || body->is_kinematic || i < 25) continue;
        ++walked;
        fastest = std::max(fastest, glm::length(body->velocity()));
        lowest = std::min(lowest, body->velocity().y);
        EXPECT_NEAR(o.transform().position().y, 0.0f, 0.05f);
    }
    // Without enough samples the speed limits below would pass on their starting values of zero.
    ASSERT_GT(walked, 100);
    EXPECT_LT(fastest, 1.5f + 0.3f);  // the template's walking speed
    // lowest starts at 0 and keeps the strongest downward speed, so a body that falls between the
    // agent's corrections is caught here even if its position looks right.
    EXPECT_GT(lowest, -0.5f);
}

// Each test compares the distance to the goal with the one remembered before. Starting from 0, the
// first finds a change and stores the gap; the second finds the same gap and counts the agent as
// stuck. At 1.2 that is near enough to turn on the spot, at 3.0 the walk is planned again.
TEST_F(CsNpcTest, TheStuckTestTurnsNearTheGoalAndAsksAgainFarFromIt) {
    struct row {
        float gap;
        const char* after;
    } rows[] = {{1.2f, "rotate"}, {3.0f, "walk"}};
    for (const row& r : rows) {
        route("wps", {{"wp_a", {0, 0, 0}}, {"wp_far", {12, 0, 0}}});
        cs_npc& npc = person("npc_a", {0, 0, 0}, R"("behavior": "route", "obj_wp": "wps")");
        step_frames(2);
        ASSERT_EQ(npc.sub_behavior, "walk");
        // Held in place, a fixed way from where it is going.
        npc.navmesh_comp->set_enabled(false);
        // The destination is set relative to where the agent stands, which makes the gap exact and
        // lets the stored distance be compared with it directly.
        npc.navmesh_dest = npc.transform().position() + vec3(r.gap, 0, 0);
        npc.nav_remember = 0.0f;
        step_frames(31);  // the first test remembers the distance
        EXPECT_EQ(npc.sub_behavior, "walk") << r.gap;
        EXPECT_FLOAT_EQ(npc.nav_remember, r.gap);
        step_frames(31);  // the second finds it unchanged
        EXPECT_EQ(npc.sub_behavior, r.after) << r.gap;
        // Far from its goal it plans the same waypoint again.
        EXPECT_EQ(npc.navmesh_comp->enabled(), std::string(r.after) == "walk") << r.gap;
        // Neither answer to being stuck skips ahead: the waypoint it was heading for stays the
        // current one.
        EXPECT_EQ(npc.next_wp, 1);
        w().destroy(&npc.owner());
        w().destroy(w().find("wps"));
        step_frames(1);
    }
}

// The limit is 5 and is exclusive: a head at 5 is not seen and one at 4.9 is. The waits of a
// second or so give the periodic look its turn after each change.
TEST_F(CsNpcTest, SeesThePlayerOnlyInsideItsSightDistance) {
    engine::object& head = spawn(R"({"name": "player_head", "position": [0, 0, 5]})");
    cs_npc& npc = person("npc_a", {0, 0, 0}, "");
    step_frames(1);
    npc.obj_player_dummy = engine::ref<engine::object>(&head);
    step_seconds(1.1f);
    EXPECT_FALSE(npc.obj_look_target);  // exactly at the distance
    head.transform().set_position({0, 0, 4.9f});
    step_seconds(1.0f);
    EXPECT_EQ(npc.obj_look_target.get(), &head);
    npc.sit_state = 53;  // asleep
    step_seconds(1.0f);
    // The head has not moved since it was seen, so the target is dropped because of the sleeping
    // state.
    EXPECT_FALSE(npc.obj_look_target);
}

TEST_F(CsNpcTest, ATalkPausesItAndItResumesATenthOfASecondAfter) {
    struct row {
        int sit_state;
        bool dynamic;
    } rows[] = {{0, true}, {6, false}};
    for (const row& r : rows) {
        route("wps", {{"wp_a", {0, 0, 0}}, {"wp_far", {12, 0, 0}}});
        cs_npc& npc = person("npc_a", {0, 0, 0}, R"("behavior": "route", "obj_wp": "wps")", "");
        engine::object& ob = spawn(R"({"name": "obj_obstacle", "components": [
            {"type": "nav_obstacle", "carve": false}]})");
        ob.set_parent(&npc.owner());
        step_frames(1);
        npc.obj_obstacle = engine::ref<engine::object>(&ob);
        npc.sit_state = r.sit_state;
        // The body is made kinematic first, so the standing row shows that f_npc_disable itself
        // makes it dynamic, while the seated row shows that it leaves a sitter's body alone.
        npc.f_enable_kinematic();
        npc.f_npc_disable();
        EXPECT_EQ(npc.sub_behavior, "npctalk");
        // The interrupted activity is kept here for the restore to bring back.
        EXPECT_EQ(npc.sub_behavior_rem, "walk");
        EXPECT_FALSE(npc.navmesh_comp->enabled());
        EXPECT_EQ(npc.rb_comp->is_kinematic, !r.dynamic);
        EXPECT_TRUE(ob.active_self());
        // The obstacle was spawned with carve off, so f_npc_disable turned it on. Carving cuts the
        // standing agent out of the navigation mesh, which lets other agents plan around it.
        EXPECT_TRUE(ob.get<engine::nav_obstacle>()->carve);

        // Both rows resume as standing agents, so the walk that follows does not depend on the
        // seat of the second row.
        npc.sit_state = 0;
        npc.f_npc_restore();
        EXPECT_FALSE(ob.active_self());
        // The obstacle goes at once but the agent waits: at 0.06 s it is still in its talk, and at
        // 0.12 s it is walking with navigation on.
        step_seconds(0.06f);
        EXPECT_EQ(npc.sub_behavior, "npctalk");
        step_seconds(0.06f);
        EXPECT_EQ(npc.sub_behavior, "walk");
        EXPECT_TRUE(npc.navmesh_comp->enabled());
        w().destroy(&npc.owner());
        w().destroy(w().find("wps"));
        step_frames(1);
    }
}

TEST_F(CsNpcTest, AWalkingClassmateOpensAShutUnlockedDoorOnHerWay) {
    // door_a lies ahead on the way to the waypoints at z = 12 and 14, while door_b is behind her
    // and locked. Both colliders are triggers, so neither door blocks the walk physically.
    spawn(R"({"name": "door_a", "position": [0, 1, 0.6], "components": [{"type": "cs_door"},
        {"type": "box_collider", "is_trigger": true, "size": [1, 2, 0.2]}]})");
    spawn(R"({"name": "door_b", "position": [0, 1, -0.6], "components": [
        {"type": "cs_door", "door_lock": "1"},
        {"type": "box_collider", "is_trigger": true, "size": [1, 2, 0.2]}]})");
    route("wps", {{"wp_a", {0, 0, 12}}, {"wp_b", {0, 0, 14}}});
    person("npc_girl", {0, 0, 0}, R"("behavior": "school", "obj_wp": "wps")");
    step_seconds(1.1f);  // the door check runs once a second
    EXPECT_EQ(w().find("door_a")->get<cs_door>()->door_state, 1);
    EXPECT_EQ(w().find("door_b")->get<cs_door>()->door_state, 0);
}

// gfref names the girl who is the partner. A townsperson whose ref_id matches it is hidden as it
// is created, and f_npc_chara later swaps a visible one for the companion object.
TEST_F(CsNpcTest, TheStoryGirlWhoIsThePartnerStaysHiddenAndAnInvitedOneJoins) {
    cs_main::player.gfref = 4;
    cs_npc& hidden = person("npc_girl", {0, 0, 0}, "", R"({"type": "cs_ref", "ref_id": 4})");
    EXPECT_FALSE(hidden.owner().active_self());

    engine::object& chara = spawn(R"({"name": "obj_chara", "active": false, "components": [
        {"type": "cs_ref"}]})");
    m->obj_chara = engine::ref<engine::object>(&chara);
    // Cleared before the second girl is created, so that she starts out visible. It is set to her
    // own number 5 just before she joins.
    cs_main::player.gfref = 0;
    cs_npc& girl = person("npc_girl2", {1, 0, 2}, "", R"({"type": "cs_ref", "ref_id": 5})");
    step_frames(1);
    EXPECT_EQ(girl.npc_name, cs_main::girls[5].name);
    // She is asleep when invited, so the swap must also work from that state.
    girl.sit_state = 53;
    cs_main::player.gfref = 5;
    cs_main::girls[5].equip[8] = "30001";
    girl.f_npc_chara();
    EXPECT_FALSE(girl.owner().active_self());
    EXPECT_TRUE(chara.active_self());
    EXPECT_EQ(chara.get<cs_ref>()->ref_id, 5);
    // The companion appears 2 in front of where the girl stood. From (1, 0, 2) facing +z that
    // would be (1, 0, 4).
    EXPECT_NEAR(engine::distance(chara.transform().position(),
                                 girl.transform().position() + 2.0f * girl.transform().forward()),
                0.0f, 1e-4f);
    // What she held is used up in the swap: the slot is emptied and her food ends between 30 and
    // 49.
    EXPECT_EQ(cs_main::girls[5].equip[8], "0");
    EXPECT_GE(cs_main::girls[5].food, 30.0f);
    EXPECT_LE(cs_main::girls[5].food, 49.0f);
}

}  // namespace
}  // namespace game
