// Patrols: an undressed player seen close is arrested at once, one seen further off is chased;
// walls hide the player; water balls start a chase; the fine is taken once, at the arrest spot.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/avatar/cs_body.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "game/town/cs_npc.h"
#include "tests/game/town/town_fixture.h"

namespace game {
namespace {

using engine::vec3;

// Sets a patrol against a player, steps the clock, and reads back the agent's activity, the
// interface state, the message line, the money and the bag. The helpers depend on order: SetUp
// fills m before player_at registers a player with it, and patrol lays the route before creating
// the agent that names it. Money, equipment, gui_state, vr and chase_agent are statics of cs_main,
// so the tests that loop over cases put back what the next case would inherit. The 2.1 s waits
// leave room for two sight checks, one to notice the player and one to lock on.
class CsNpcPatrolTest : public testing::TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        m = &start();
        yard();
        pugi::xml_node index = cs_main::xml_message.child("index");
        // The text of a message is made equal to its uid, so a test can tell which message is on
        // screen by comparing line() with the key. The items go in before reindex, because entries
        // added after it would not be part of that indexing.
        for (const char* key : {"npcstop", "npcarrest", "npcwgun"}) {
            pugi::xml_node item = index.append_child("item");
            item.append_child("uid").text().set(key);
            item.append_child("text").text().set(key);
        }
        cs_main::reindex(cs_main::data_doc::message);
        cs_main::gui_state = "none";
    }
    // The height is 0 whatever at.y holds. The head child at 1.5 is handed to cs_body here by
    // hand, and m->obj_player is pointed at the new object, so a loop that builds a new player
    // also moves this reference.
    engine::object& player_at(vec3 at) {
        engine::object& p = spawn(R"({"name": "obj_player", "position": [)" + num(at.x) + ",0," +
                                  num(at.z) + R"(], "components": [{"type": "cs_body"},
            {"type": "cs_clothes"}], "children": [{"name": "head", "position": [0, 1.5, 0]}]})");
        p.get<cs_body>()->obj_h_dummy = engine::ref<engine::object>(p.find_child("head"));
        m->obj_player = engine::ref<engine::object>(&p);
        return p;
    }
    // The agent starts on wp_0 with the arrest spot 3 away on the x axis, turned by 90 degrees so
    // that its forward is +x. The huge idle_counter keeps a scheduled idle pose from starting
    // during a test.
    cs_npc& patrol() {
        route("wps", {{"wp_0", {0, 0, 0}}, {"wp_1", {0, 0, -8}}},
              R"({"name": "arrest_spot", "position": [-3, 0, 0], "rotation": [0, 90, 0]})");
        cs_npc& npc = person("npc_patrol", {0, 0, 0}, R"("behavior": "patrol", "obj_wp": "wps")");
        npc.idle_counter = 1000000;
        return npc;
    }
    // "0" marks an empty slot. The closing test puts items back into the same two slots to take
    // away the reason for an arrest.
    void undress() {
        cs_main::player.equip[4] = "0";
        cs_main::player.equip[5] = "0";
    }
    // Gives an empty string while the message panel is hidden, so comparing with a key fails for a
    // closed panel as well as for a different message.
    std::string line() {
        return shown("gui_mess") ? ui::text_of(&at("gui_mess/gui_mess_text")) : std::string();
    }
    int bag_count(const std::string& id) {
        const auto& bag = cs_main::storage.inventory;
        return static_cast<int>(std::count(bag.begin(), bag.end(), id));
    }
    cs_main* m = nullptr;
};

TEST_F(CsNpcPatrolTest, AnUndressedPlayerSeenCloseIsArrestedFinedAndPlacedByTheSpot) {
    engine::object& player = player_at({0, 0, 2.5f});
    cs_npc& npc = patrol();
    undress();
    cs_main::player.money = 500;
    step_seconds(2.1f);  // seen at one check, locked on by the next
    EXPECT_EQ(cs_main::gui_state, "arrest");
    EXPECT_EQ(npc.sub_behavior, "disable");
    // At 2.5 the arrest comes without the "npcstop" call, which belongs to the chase that begins
    // at distance 4 in the wall test.
    EXPECT_NE(line(), "npcstop");
    step_seconds(3.0f);
    // S + 1.5 x its forward, facing the patrol.
    EXPECT_NEAR(flat_distance(player.transform().position(), {-1.5f, 0, 0}), 0.0f, 1e-3f);
    EXPECT_NEAR(flat_distance(npc.transform().position(), {-3, 0, 0}), 0.0f, 0.05f);
    EXPECT_EQ(line(), "npcarrest");
    // The player already stands at the spot and the message is up, yet the money is untouched: the
    // fine is a later step of the arrest.
    EXPECT_EQ(cs_main::player.money, 500);
    step_seconds(1.5f);
    // 500 - 1000 = -500, so the fine is taken in full even when it pushes the balance below zero.
    EXPECT_EQ(cs_main::player.money, -500);
    EXPECT_EQ(bag_count("90101"), 1);
    step_frames(2);
    EXPECT_EQ(npc.sub_behavior, "patrol");  // back to its circuit, from waypoint 0
    EXPECT_EQ(npc.next_wp, 0);
    EXPECT_FALSE(cs_main::chase_agent);
}

TEST_F(CsNpcPatrolTest, APatrolInTheMiddleOfAnIdlePoseStillSeesTheUndressedPlayer) {
    player_at({0, 0, 2.5f});
    cs_npc& npc = patrol();
    step_frames(1);
    npc.f_idle_begin("free");  // a pose that, left alone, would last the whole test
    undress();
    step_seconds(2.1f);
    EXPECT_EQ(npc.idle_state, 0);
    EXPECT_EQ(cs_main::gui_state, "arrest");
    // While it watches the player the schedule starts no new pose.
    npc.idle_counter = 0;
    step_frames(2);
    EXPECT_EQ(npc.idle_state, 0);
}

TEST_F(CsNpcPatrolTest, FurtherOffAWallHidesThePlayerAndInTheOpenTheChaseBegins) {
    for (bool wall : {true, false}) {
        player_at({0, 0, 4});
        engine::object* block = nullptr;
        // The wall reaches from x = -2 to 2 and from y = 0 to 3, so it covers the straight line to
        // the player's head at height 1.5.
        if (wall)
            block = &spawn(R"({"name": "wall", "position": [0, 1.5, 2], "components": [
                {"type": "box_collider", "size": [4, 3, 0.2]}]})");
        cs_npc& npc = patrol();
        undress();
        step_seconds(2.1f);  // seen at one check, locked on by the next
        // One comparison serves both passes: behind the wall it demands that there is no chase, in
        // the open that there is one.
        EXPECT_EQ(npc.sub_behavior == "chase", !wall);
        EXPECT_EQ(line() == "npcstop", !wall);
        if (!wall) {
            step_frames(2);
            EXPECT_FLOAT_EQ(npc.navmesh_comp->speed, 8.0f);
            EXPECT_EQ(cs_main::gui_state, "nogui");
        }
        w().destroy(&npc.owner());
        w().destroy(w().find("wps"));
        w().destroy(w().find("obj_player"));
        if (block) w().destroy(block);
        // chase_agent is static and is not tied to this pass, so it is cleared by hand. That
        // happens before f_close_all because closing during a chase starts a fine.
        cs_main::chase_agent.reset();
        m->f_close_all();
        step_frames(1);
    }
}

TEST_F(CsNpcPatrolTest, AWaterBallStartsAChaseUnlessAGameRunsAndAVisitorComplains) {
    // role goes into "behavior", activity is the sub_behavior expected after the hit, and an empty
    // said leaves the message unchecked. The first two rows differ in vr alone, so the missing
    // chase in the second comes from the running game.
    struct row {
        const char* role;
        int vr;
        const char* activity;
        const char* said;
    } rows[] = {
        {"patrol", 0, "chase", ""}, {"patrol", 1, "wait", ""}, {"disable", 0, "wait", "npcwgun"}};
    for (const row& r : rows) {
        player_at({0, 0, 6});
        route("wps", {{"wp_0", {0, 0, 0}}, {"wp_1", {0, 0, -8}}});
        cs_npc& npc = person("npc_a", {0, 0, 0},
                             R"("behavior": ")" + std::string(r.role) + R"(", "obj_wp": "wps")");
        step_frames(2);
        cs_main::vr = r.vr;
        engine::object& ball = spawn(R"({"name": "obj_wball", "position": [0, 1, 1], "components": [
            {"type": "rigidbody", "use_gravity": false},
            {"type": "sphere_collider", "radius": 0.1}]})");
        // With gravity off the ball flies level at height 1, from z = 1 toward the agent at the
        // origin. It must be gone afterwards whichever way the agent reacts.
        ball.get<engine::rigidbody>()->set_velocity({0, 0, -6});
        step_frames(10);
        EXPECT_EQ(w().find("obj_wball"), nullptr) << r.role << r.vr;
        EXPECT_EQ(npc.sub_behavior, r.activity) << r.role << r.vr;
        if (*r.said) {
            EXPECT_EQ(line(), r.said);
        }
        w().destroy(&npc.owner());
        w().destroy(w().find("wps"));
        w().destroy(w().find("obj_player"));
        cs_main::chase_agent.reset();
        cs_main::vr = 0;
        m->f_close_all();
        step_frames(1);
    }
}

TEST_F(CsNpcPatrolTest, ClosingDuringAChaseFinesOnceEvenWhenTheCatchFollows) {
    // Both passes start from 2000 and must end on 1000. Charging once for the catch and again for
    // the close would leave 0.
    for (bool caught_too : {false, true}) {
        player_at({0, 0, 4});
        cs_npc& npc = patrol();
        undress();
        cs_main::player.money = 2000;
        step_seconds(2.1f);  // seen at one check, locked on by the next
        ASSERT_EQ(npc.sub_behavior, "chase");
        // Calls the catch directly instead of waiting for the patrol to run the player down, so
        // the arrest has already begun when the close step comes.
        if (caught_too) npc.f_arrest();
        m->f_close_all();  // the close step starts the fine
        // Dressed again, so that the patrol back on its circuit has no reason for a second.
        cs_main::player.equip[4] = "80002";
        cs_main::player.equip[5] = "60106";
        // The arrest test sees its fine arrive between 3.0 and 4.5 s after the arrest shows, so
        // five seconds leave room for the fine to happen.
        step_seconds(5.0f);
        EXPECT_EQ(cs_main::player.money, 1000) << caught_too;
        w().destroy(&npc.owner());
        w().destroy(w().find("wps"));
        w().destroy(w().find("obj_player"));
        m->f_close_all();
        cs_main::gui_state = "none";
        step_frames(1);
    }
}

}  // namespace
}  // namespace game
