// The water-gun battle: its start, the cat waves and the portal fallback, the portals' count of
// water balls and their prize, victory, defeat by hit points or the close step, and the balls'
// lifetime.
#include <gtest/gtest.h>

#include <string>

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/interaction/cs_action.h"
#include "game/minigames/cs_teleport.h"
#include "game/minigames/cs_wg.h"
#include "game/minigames/cs_wgun_ball.h"
#include "tests/game/minigames/minigame_fixture.h"

namespace game {
namespace {

using engine::vec3;

// Gives the JSON of one portal, named "tp" plus `k` and set at (x, 0, 6). Its trigger is a unit
// cube resting on the floor, so along z it reaches from 5.5 to 6.5, which `ball_into` relies on.
// The names matter: `tp` and `ico` look the children up by these paths.
std::string portal(int k, float x) {
    return R"({"name": "tp)" + std::to_string(k) + R"(", "position": [)" + std::to_string(x) +
           R"(, 0, 6], "components": [{"type": "cs_teleport"}, {"type": "audio_source"},
        {"type": "box_collider", "is_trigger": true, "size": [1, 1, 1], "center": [0, 0.5, 0]}],
      "children": [
        {"name": "obj_ico", "active": false, "children": [
          {"name": "obj_ico_text", "components": [{"type": "text_3d"}]}]},
        {"name": "ps_teleport", "children": [{"name": "loop", "components": [
          {"type": "particle_system"}]}]}]})";
}

// A small arena with three portals. The tests drive it by calling the battle's methods directly,
// by writing portal hit points, and by letting time pass, since the waves and closings run on
// timers.
class CsWgTest : public testing::MinigameTest {
protected:
    void SetUp() override {
        MinigameTest::SetUp();
        // With 0.02 s a frame, three seconds are 150 frames; the waits below stay a little to one
        // side of the deadline they check.
        frame_delta = 0.02f;
        // The collider's top lies at y = 0: its centre is at -0.1 and it is 0.2 thick. That
        // matches the plane the cats walk on.
        spawn(R"({"name": "floor", "components": [
            {"type": "nav_surface", "shape": "plane", "size": [40, 0, 40]},
            {"type": "box_collider", "size": [40, 0.2, 40], "center": [0, -0.1, 0]}]})");
        // The navigation mesh has to be built after the floor is spawned and before the first cat
        // needs it.
        ASSERT_TRUE(w().system<engine::nav_world>().rebuild());
        // One template serves both cat slots, so the tests count cats without caring which slot a
        // wave used. It stands outside the arena, which keeps it out of `cats()`.
        engine::object& cat =
            spawn(R"({"name": "pf_cat", "active": false, "components": [{"type": "nav_agent"}]})");
        // Without gravity the upward speed of a tossed prize can still be read some frames after
        // the toss.
        engine::object& prize = spawn(R"({"name": "pf_prize", "active": false, "components": [
            {"type": "rigidbody", "use_gravity": false}, {"type": "sphere_collider", "radius": 0.1}]})");
        arena = &spawn(R"({"name": "trigger_wg", "components": [{"type": "cs_wg"},
            {"type": "cs_action", "action": "wg", "stamina": 2}], "children": [
            {"name": "obj_wg_block", "active": false}, {"name": "prizes"},)" +
                       portal(0, -4) + "," + portal(1, 0) + "," + portal(2, 4) + "]}");
        wg = arena->get<cs_wg>();
        wg->pf_cat.root = engine::ref<engine::object>(&cat);
        wg->pf_cat1.root = engine::ref<engine::object>(&cat);
        // Slot k must hold the portal named tp k, because the tests tell a cat's origin by its
        // portal's position.
        engine::ref<engine::object>* slots[] = {&wg->teleport, &wg->teleport1, &wg->teleport2};
        for (int k = 0; k < 3; ++k) {
            engine::object* tp = arena->find_child("tp" + std::to_string(k));
            *slots[k] = engine::ref<engine::object>(tp);
            tp->get<cs_teleport>()->pf_prize.root = engine::ref<engine::object>(&prize);
        }
        // The portals are spawned active; by the end of this frame they must be hidden, which the
        // first test checks before it starts a battle.
        step_frames(1);
        cs_main::date_spot = engine::ref<engine::object>(arena);
        cs_main::player.stamina = 10;
        cs_main::gui_state = "none";
    }
    cs_teleport& tp(int k) {
        return *arena->find_child("tp" + std::to_string(k))->get<cs_teleport>();
    }
    // Cats are found by their agents under the arena, so a cat put anywhere else in the world
    // would go uncounted.
    std::vector<engine::nav_agent*> cats() {
        return arena->get_all_in_children<engine::nav_agent>();
    }
    // Fires a ball from 1.5 units in front of portal `k`, at the height of the trigger's centre.
    // At 30 units per second it covers the one unit to the trigger in about 0.03 s, two frames.
    // The returned reference turns false once the ball is destroyed, which is how the tests see
    // that it was taken.
    engine::ref<engine::object> ball_into(int k) {
        const vec3 at = tp(k).transform().position() + vec3(0, 0.5f, -1.5f);
        engine::object& ball =
            spawn(R"({"name": "obj_wball", "position": [)" + std::to_string(at.x) + "," +
                  std::to_string(at.y) + "," + std::to_string(at.z) + R"(], "components": [
            {"type": "rigidbody", "use_gravity": false}, {"type": "sphere_collider", "radius": 0.05},
            {"type": "cs_wgun_ball"}]})");
        ball.get<engine::rigidbody>()->set_velocity(vec3(0, 0, 30));
        return engine::ref<engine::object>(&ball);
    }
    // Reads the count a player would see over the portal. It works on a hidden icon as well, so
    // the "0" of an emptied portal can be checked.
    std::string ico(int k) {
        return arena->find_child("tp" + std::to_string(k) + "/obj_ico/obj_ico_text")
            ->get<engine::text_3d>()
            ->value;
    }
    engine::object* arena = nullptr;
    cs_wg* wg = nullptr;
};

TEST_F(CsWgTest, TheStartFillsThePortalsAndClearsOldPrizes) {
    EXPECT_FALSE(arena->find_child("tp0")->active_self()) << "hidden until a battle";
    spawn(R"({"name": "old_prize"})").set_parent(arena->find_child("prizes"), true);
    // A count left from an earlier battle: the start must set it back to 25, not carry on from 3.
    tp(1).hp = 3;
    wg->f_wg_start();
    EXPECT_EQ(cs_main::player.hp, 5);
    EXPECT_EQ(text("gui_vr/gui_hp/gui_img/gui_text"), "5");
    // The action's stamina cost of 2, taken from 10.
    EXPECT_EQ(cs_main::player.stamina, 8);
    EXPECT_EQ(cs_main::vr, vr_water_gun);
    EXPECT_EQ(cs_main::gui_state, "nogui");
    EXPECT_TRUE(shown("gui_vr"));
    EXPECT_TRUE(arena->find_child("obj_wg_block")->active_self());
    step_frames(1);
    EXPECT_TRUE(arena->find_child("prizes")->children().empty());
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(arena->find_child("tp" + std::to_string(k))->active_self());
        EXPECT_EQ(tp(k).hp, 25);
        EXPECT_EQ(ico(k), "25");
    }
}

// Two of the three portals are emptied by hand, so each wave has to find the remaining one,
// whichever portal's turn it is.
TEST_F(CsWgTest, WavesKeepAtMostTwoCatsAndEmptiedPortalsPassTheirTurnOn) {
    wg->f_wg_start();
    tp(0).hp = 0;
    tp(1).hp = 0;
    // Just short of the first wave at three seconds.
    step_seconds(2.9f);
    EXPECT_TRUE(cats().empty());
    // Twelve more seconds would be enough for four cats, so finding two shows the limit and not a
    // lack of time.
    for (int wave = 0; wave < 4; ++wave) step_seconds(3.0f);
    ASSERT_EQ(cats().size(), 2u) << "none while two are out";
    for (engine::nav_agent* cat : cats())
        EXPECT_NEAR(engine::distance(cat->transform().position(), vec3(4, 0, 6)), 0.0f, 0.6f)
            << "every cat from the one live portal";
    // The last portal emptied with two cats out: no more cats, and the win once they are gone.
    tp(2).hp = 0;
    step_seconds(3.0f);
    EXPECT_EQ(cats().size(), 2u);
    for (engine::nav_agent* cat : cats()) w().destroy(&cat->owner());
    // Removing the cats does not end the battle at once; the win is noticed within the next three
    // seconds.
    EXPECT_EQ(cs_main::vr, vr_water_gun);
    step_seconds(3.0f);
    EXPECT_EQ(cs_main::vr, vr_none);
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_EQ(cs_main::player.skills[2], 3);
    EXPECT_FALSE(arena->find_child("obj_wg_block")->active_self());
    EXPECT_FALSE(cs_main::date_spot);
}

TEST_F(CsWgTest, TheTwentyFifthBallDropsOnePrizeAndLaterBallsPass) {
    wg->f_wg_start();
    engine::object* prizes = arena->find_child("prizes");
    // Each ball takes one from the count of 25: after shot 24 one is left and no prize lies there,
    // and shot 25 brings it to 0 and drops the only prize.
    for (int shot = 1; shot <= 25; ++shot) {
        engine::ref<engine::object> ball = ball_into(0);
        step_seconds(0.1f);
        EXPECT_FALSE(ball) << "ball " << shot << " taken by the portal";
        EXPECT_EQ(prizes->children().size(), shot == 25 ? 1u : 0u) << shot;
    }
    EXPECT_EQ(tp(0).hp, 0);
    EXPECT_EQ(ico(0), "0");
    ASSERT_EQ(prizes->children().size(), 1u);
    EXPECT_GT(prizes->children()[0]->get<engine::rigidbody>()->velocity().y, 1.0f) << "tossed up";
    EXPECT_FALSE(arena->find_child("tp0/obj_ico")->active_self());
    engine::ref<engine::object> later = ball_into(0);
    // In 0.15 s the ball flies 4.5 units, from z = 4.5 to about 9, so it has crossed the whole
    // trigger and come out behind it.
    step_seconds(0.15f);
    EXPECT_TRUE(later) << "an empty portal takes no ball";
    EXPECT_EQ(prizes->children().size(), 1u);
    step_seconds(1.5f);
    EXPECT_FALSE(later) << "a ball lives 1.5 s";
    // Since the last counted shot 0.1 + 0.15 + 1.5 + 5.0 = 6.75 s have passed, still under seven;
    // the next 0.4 s go past it, even allowing for the ball's short flight.
    step_seconds(5.0f);
    EXPECT_TRUE(arena->find_child("tp0")->active_self());
    step_seconds(0.4f);
    EXPECT_FALSE(arena->find_child("tp0")->active_self()) << "closed 7 s after it was emptied";
    EXPECT_TRUE(arena->find_child("tp1")->active_self());

    // Victory leaves the prize for the player; the next start takes what is left.
    wg->f_victory();
    EXPECT_EQ(prizes->children().size(), 1u);
    wg->f_wg_start();
    step_frames(1);
    EXPECT_TRUE(prizes->children().empty());
}

// The closing timer of a portal emptied in one battle must not hide it in the next one, which has
// filled it again.
TEST_F(CsWgTest, APortalEmptiedJustBeforeANewBattleStaysOpenInIt) {
    wg->f_wg_start();
    tp(1).hp = 1;
    ball_into(1);
    step_seconds(0.2f);
    ASSERT_EQ(tp(1).hp, 0);
    wg->f_victory();
    step_seconds(2.0f);
    wg->f_wg_start();
    // By now about 8.2 s have gone by since the shot: 0.2 + 2.0 + 6.0.
    step_seconds(6.0f);  // past the emptied portal's 7 s
    EXPECT_TRUE(arena->find_child("tp1")->active_self());
    EXPECT_EQ(tp(1).hp, 25);
}

// Both ways of losing must leave the same state behind, so one body checks both and differs only
// in how the battle ends.
TEST_F(CsWgTest, TheLastHitPointOrTheCloseStepLosesTheBattle) {
    for (bool by_hp : {true, false}) {
        SCOPED_TRACE(by_hp);
        // Set again on each pass, since the first defeat has already lowered it by 3.
        cs_main::player.skills[2] = 10;
        wg->f_wg_start();
        step_seconds(3.1f);
        ASSERT_EQ(cats().size(), 1u);
        // Unlike a victory, which leaves prizes lying, a defeat has to clear this one.
        tp(0).f_disappear();  // a prize on the ground
        if (by_hp) {
            cs_main::player.hp = 1;
            m->f_hp_update(-1);
        } else {
            m->f_close_all();
        }
        EXPECT_EQ(cs_main::vr, vr_none);
        EXPECT_EQ(cs_main::player.hp, 0);
        EXPECT_EQ(cs_main::gui_state, "announce");
        EXPECT_EQ(cs_main::player.skills[2], 7);
        EXPECT_TRUE(cats().empty());
        EXPECT_TRUE(arena->find_child("prizes")->children().empty());
        for (int k = 0; k < 3; ++k)
            EXPECT_FALSE(arena->find_child("tp" + std::to_string(k))->active_self());
        // Longer than one wave, so a timer still running would have sent a cat.
        step_seconds(3.1f);
        EXPECT_TRUE(cats().empty()) << "the waves stopped";
        cs_main::gui_state = "none";
        // Puts back what `SetUp` had set, so that the second pass starts from the same state.
        cs_main::date_spot = engine::ref<engine::object>(arena);
    }
}

}  // namespace
}  // namespace game
