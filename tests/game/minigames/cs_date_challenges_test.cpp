// The race, tennis and hide and seek, each started, played, ended and aborted.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "game/companion/cs_chara.h"
#include "game/companion/cs_pillow.h"
#include "game/core/cs_main.h"
#include "game/interaction/cs_action.h"
#include "game/minigames/cs_100m.h"
#include "game/minigames/cs_hideseek.h"
#include "game/minigames/cs_tennis.h"
#include "tests/game/minigames/minigame_fixture.h"

namespace game::testing {
namespace {

// Sets up the partner with index 2 and an intimacy of 20, the base for the score checks in the
// derived tests. The avatar starts at (5, 0, 5), away from the places the games move it to, so
// that a move shows.
class DateChallengesTest : public MinigameTest {
protected:
    void SetUp() override {
        MinigameTest::SetUp();
        cs_main::player.gfref = 2;
        cs_main::player.pname = "Ken";
        cs_main::girls[2].name = "Aoi";
        cs_main::girls[2].score = 20.0f;
        player = &spawn(R"({"name": "obj_player", "position": [5, 0, 5]})");
    }
    int grade_today() {
        // The weekday counts from 1 and the grades from 0. A weekday of 0 would turn into a huge
        // index after the cast, so the result must be at least 1.
        return cs_main::player.grades[static_cast<std::size_t>(cs_main::f_check_weekday() - 1)];
    }
    engine::object* player = nullptr;
};

TEST_F(DateChallengesTest, TheRaceTimeTurnsIntoSportsAndGrade) {
    struct row {
        float time;
        int sports, grade;
    } rows[] = {{1.0f, 10, 20}, {9.0f, 3, 6},   {11.0f, 1, 2},  {11.9f, 0, 0},
                {12.0f, 0, 0},  {12.3f, -1, 0}, {25.0f, -10, 0}};
    engine::object& start = spawn(R"({"name": "trigger_100m", "position": [0, 0, 10],
                  "components": [{"type": "cs_100m"}, {"type": "cs_action", "stamina": 1}],
                  "children": [{"name": "trigger_finish"}]})");
    auto* race = start.get<cs_100m>();
    for (const row& r : rows) {
        // Results add up in the shared player record, so both values go back to their base for
        // each row. The spot is set again too, because f_event_end clears it.
        cs_main::player.skills[2] = 20;
        cs_main::player.grades.fill(50);
        cs_main::date_spot = engine::ref<engine::object>(&start);
        race->f_event_start();
        EXPECT_EQ(cs_main::vr, 6);
        EXPECT_EQ(player->transform().position(), engine::vec3(0, 0, 10));
        // Written directly with no frame in between, so the race clock cannot change the time
        // before the end is scored.
        race->counter = r.time;
        race->f_event_end();
        EXPECT_EQ(cs_main::player.skills[2], 20 + r.sports) << r.time;
        EXPECT_EQ(grade_today(), 50 + r.grade) << r.time;
        EXPECT_EQ(cs_main::vr, 0);
        EXPECT_EQ(cs_main::gui_state, "announce");
        EXPECT_FALSE(cs_main::date_spot);
    }
}

TEST_F(DateChallengesTest, TheRaceClockRunsInTenthsUntilTheRaceIsGivenUp) {
    engine::object& start = spawn(
        R"({"name": "trigger_100m", "components": [{"type": "cs_100m"}, {"type": "cs_action"}]})");
    auto* race = start.get<cs_100m>();
    cs_main::date_spot = engine::ref<engine::object>(&start);
    race->f_event_start();
    ASSERT_TRUE(run_until([&] { return race->counter >= 2.0f; }, 600));
    // An exact comparison on purpose: the clock must land on 2.0f itself, so steps of a frame's
    // length or rounding errors that build up would fail here.
    EXPECT_EQ(race->counter, 2.0f);
    EXPECT_EQ(text("gui_vr/gui_hp/gui_img/gui_text"), "2.0");
    EXPECT_EQ(text("gui_vr/gui_hp/gui_img/gui_name/gui_text"), "Ken");
    cs_main::player.skills[2] = 20;
    // Closing everything while the race runs gives it up: the state becomes "none" instead of
    // "announce", and sports stays at 20.
    m->f_close_all();
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_EQ(cs_main::vr, 0);
    // Long enough for about ten more ticks, so a clock left running would show in the counter.
    step_seconds(1.0f);
    EXPECT_FLOAT_EQ(race->counter, 2.0f);
    EXPECT_EQ(cs_main::player.skills[2], 20);
}

TEST_F(DateChallengesTest, RunningIntoTheFinishEndsOnlyARace) {
    // The plain avatar from SetUp has no collider to set off the trigger. It is replaced by one of
    // the same name with a body and a capsule, and the main object's reference has to be pointed
    // at the new one.
    w().destroy(player);
    engine::object& runner = spawn(R"({"name": "obj_player", "components": [
        {"type": "cs_body"}, {"type": "rigidbody", "use_gravity": false},
        {"type": "capsule_collider"}]})");
    m->obj_player = engine::ref<engine::object>(&runner);
    engine::object& start = spawn(R"({"name": "trigger_100m", "components": [{"type": "cs_100m"}],
        "children": [{"name": "trigger_finish", "position": [0, 0, 30],
                      "components": [{"type": "box_collider", "is_trigger": true}]}]})");
    for (int vr : {0, 6}) {
        // The first pass ends with the runner inside the finish. Moving it out and stepping frames
        // lets physics notice that it left, so the second pass counts as a fresh entry.
        runner.transform().set_position(engine::vec3(0, 0, 0));
        step_frames(2);
        if (vr == 6) start.get<cs_100m>()->f_event_start();
        // Gives the state a value other than "announce" before the finish is touched, so that the
        // check below proves a change.
        cs_main::gui_state = vr == 6 ? "100m" : "none";
        runner.transform().set_position(engine::vec3(0, 0, 30));
        step_frames(3);
        EXPECT_EQ(cs_main::gui_state, vr == 6 ? "announce" : "none") << vr;
        EXPECT_EQ(cs_main::vr, 0);
    }
}

// r.sports is the flag passed in, while got.sports is the change in skill, compared with r.skill.
// Under 10 for the player is "scorebreak" at -3 and -3 however the other side did, and exactly 10
// is not. With the flag set, 40.0 against 45 loses and 40.1 wins, though the player is behind both
// times. Without it a draw goes to "charawin", and a lead raises the skill by 3 but costs 1
// intimacy.
TEST_F(DateChallengesTest, TennisResultsByTheTwoScores) {
    struct row {
        float tp, tc;
        bool sports;
        const char* message;
        float intimacy, skill;
    } rows[] = {
        {9.9f, 80.0f, false, "scorebreak", -3, -3}, {10.0f, 80.0f, false, "charawin", 7, -1},
        {40.0f, 45.0f, true, "scorebad", -1, -1},   {40.1f, 45.0f, true, "playerwin", 7, 7},
        {46.0f, 44.0f, false, "scorebreak", -1, 3}, {45.0f, 45.0f, false, "charawin", 7, -1}};
    for (const row& r : rows) {
        const cs_tennis::result got = cs_tennis::f_result(r.tp, r.tc, r.sports);
        EXPECT_EQ(std::string(got.message), r.message) << r.tp << " " << r.tc;
        EXPECT_EQ(got.intimacy, r.intimacy) << r.tp << " " << r.tc;
        EXPECT_EQ(got.sports, r.skill) << r.tp << " " << r.tc;
    }
}

// The net stands at z 20, which splits the court: the avatar's half lies below it and the
// partner's above. The ball and the prop start inactive, so that a test can see the match bring
// them out and put them away.
class TennisTest : public DateChallengesTest {
protected:
    void SetUp() override {
        DateChallengesTest::SetUp();
        chara = &spawn(
            R"({"name": "obj_chara", "components": [{"type": "rigidbody", "use_gravity": false}]})");
        net = &spawn(R"({"name": "obj_tennis_net", "position": [0, 0, 20],
            "components": [{"type": "cs_tennis", "obj_tennis_ball": "obj_tennis_net/pf_tennis_ball"}],
            "children": [{"name": "pf_tennis_ball", "active": false,
                          "components": [{"type": "rigidbody", "use_gravity": false}]},
                         {"name": "prop", "active": false}]})");
        tennis = net->get<cs_tennis>();
        ball = net->find_child("pf_tennis_ball");
    }
    // Stands in for a stroke. The clock waits while the ball is kinematic, so clearing that flag
    // starts it, and z picks the half that the ball lies in. Without gravity the ball stays where
    // it is put.
    void strike(float z) {
        ball->get<engine::rigidbody>()->is_kinematic = false;
        ball->transform().set_position(engine::vec3(0, 0.075f, z));
    }
    engine::object* chara = nullptr;
    engine::object* net = nullptr;
    engine::object* ball = nullptr;
    cs_tennis* tennis = nullptr;
};

// The ball at z 25 lies past the net in the partner's half, so the time goes to timer_player and
// timer_chara stays at 0. The three seconds before the stroke must not count at all.
TEST_F(TennisTest, TheClockWaitsForTheFirstStrokeAndScoresTheOtherHalf) {
    tennis->f_event_start();
    EXPECT_EQ(cs_main::vr, 2);
    EXPECT_EQ(cs_chara::behavior, "tennis");
    EXPECT_EQ(chara->transform().position(), engine::vec3(0, 0, 30));
    EXPECT_TRUE(net->find_child("prop")->active_self());
    EXPECT_EQ(ball->transform().position(), engine::vec3(0, 0.075f, 10));
    step_seconds(3.0f);
    EXPECT_EQ(tennis->timer_match, 0.0f);
    strike(25.0f);
    ASSERT_TRUE(run_until([&] { return tennis->timer_match >= 1.0f; }, 600));
    EXPECT_EQ(tennis->timer_player, tennis->timer_match);
    EXPECT_EQ(tennis->timer_chara, 0.0f);
    EXPECT_EQ(text("gui_vr/gui_tennis/gui_img/gui_text"), "1/90");
}

TEST_F(TennisTest, NinetySecondsOfPlayEndTheMatch) {
    tennis->f_event_start();
    strike(15.0f);
    // Starts at 1 to include the final call that returns false. 901 therefore means 900 calls
    // returning true, which is 90 seconds in tenths, and one more that reports the end.
    int ticks = 1;
    while (tennis->f_tick()) ++ticks;
    EXPECT_EQ(ticks, 901);
    // Put back to just under 90 so that the match's own clock, not the calls made by hand above,
    // brings on the ending.
    tennis->timer_match = 89.95f;
    step_seconds(0.15f);
    EXPECT_EQ(cs_main::vr, 0);
    EXPECT_EQ(cs_main::gui_state, "announce");
    EXPECT_FALSE(net->find_child("prop")->active_self());
    EXPECT_EQ(cs_chara::behavior, "follow");
    // The ball lay at z 15 in the avatar's half throughout, so the player's time stayed at 0 and
    // the "scorebreak" row applies: 20 - 3 = 17.
    EXPECT_FLOAT_EQ(cs_main::girls[2].score, 17.0f);  // under 10 s for the player: -3
}

TEST_F(TennisTest, GivingUpCostsOneAndAMissingPartnerStillPutsTheCourtBack) {
    tennis->f_event_start();
    cs_main::player.skills[2] = 20;
    m->f_close_all();
    EXPECT_EQ(cs_main::vr, 0);
    // Giving up takes 1 from the intimacy of 20 and leaves the sports skill alone.
    EXPECT_FLOAT_EQ(cs_main::girls[2].score, 19.0f);
    EXPECT_EQ(cs_main::player.skills[2], 20);

    tennis->f_event_start();
    strike(25.0f);
    engine::object& spot = spawn(R"({"name": "spot", "components": [{"type": "cs_action"}]})");
    spot.get<cs_action>()->f_deactivate();
    cs_main::date_spot = engine::ref<engine::object>(&spot);
    // The partner is gone before f_clear runs, so the clearing must not depend on her: the prop,
    // the ball, the mode and the spot are all still put back.
    w().destroy(chara);
    tennis->f_clear();
    EXPECT_EQ(cs_main::vr, 0);
    EXPECT_FALSE(net->find_child("prop")->active_self());
    EXPECT_TRUE(ball->get<engine::rigidbody>()->is_kinematic);
    EXPECT_FALSE(cs_main::date_spot);
}

// The spot stands at (1, 0, 1), so the hiding places have world x 11, 21 and 41. Number 3 is left
// out on purpose. The child without a number, at world (1, 0, 4), is where the partner or the
// pillow ends up after a loss.
class HideSeekTest : public DateChallengesTest {
protected:
    void SetUp() override {
        DateChallengesTest::SetUp();
        spot = &spawn(R"({"name": "trigger_hs", "position": [1, 0, 1],
            "components": [{"type": "cs_hideseek"}, {"type": "cs_action"}],
            "children": [{"name": "trigger_cspot1", "position": [10, 0, 0]},
                         {"name": "trigger_cspot2", "position": [20, 0, 0]},
                         {"name": "trigger_cspot4", "position": [40, 0, 0]},
                         {"name": "trigger_cspot", "position": [0, 0, 3]}]})");
        hs = spot->get<cs_hideseek>();
        cs_main::date_spot = engine::ref<engine::object>(spot);
    }
    engine::object* spot = nullptr;
    cs_hideseek* hs = nullptr;
};

// There are three places but they are looked up by number, so 3 finds no object and gives the
// first one. The place numbered 4 lies beyond the count.
TEST_F(HideSeekTest, AMissingHidingPlaceFallsBackToTheFirst) {
    EXPECT_EQ(hs->f_places(), 3);
    EXPECT_EQ(hs->f_hiding_place(3)->name, "trigger_cspot1");
    EXPECT_EQ(hs->f_hiding_place(2)->name, "trigger_cspot2");
}

TEST_F(HideSeekTest, TheCountThenTheSearchThenLost) {
    engine::object& chara = spawn(
        R"({"name": "obj_chara", "components": [{"type": "rigidbody", "use_gravity": false}]})");
    hs->f_event_start();
    EXPECT_EQ(cs_chara::behavior, "hide");
    EXPECT_EQ(cs_chara::sit_state, 22);
    const float x = chara.transform().position().x;
    // The choice varies from run to run, but numbers 1, 2 and 3 lead only to x 11 or 21, never to
    // 41.
    EXPECT_TRUE(x == 11.0f || x == 21.0f) << x;
    // The small extra carries the clock safely past the one second tick. The count goes down from
    // 10 with "..." as the name, and the search that follows counts down under the partner's name.
    step_seconds(1.02f);
    EXPECT_EQ(text("gui_vr/gui_hp/gui_img/gui_text"), "9");
    EXPECT_EQ(text("gui_vr/gui_hp/gui_img/gui_name/gui_text"), "...");
    step_seconds(9.0f);
    EXPECT_EQ(text("gui_vr/gui_hp/gui_img/gui_text"), "89");
    EXPECT_EQ(text("gui_vr/gui_hp/gui_img/gui_name/gui_text"), "Aoi");
    // Moves the avatar off so that the return to the spot after the loss can be seen.
    player->transform().set_position(engine::vec3(7, 0, 7));
    step_seconds(87.5f);
    // About 97.5 seconds after the start the search is still on, and one second later it must be
    // lost, which pins the end to that second.
    EXPECT_EQ(cs_main::vr, 3);
    step_seconds(1.0f);
    EXPECT_EQ(cs_main::vr, 0);
    EXPECT_EQ(said(), "You gave up?");
    EXPECT_FLOAT_EQ(cs_main::girls[2].score, 19.0f);
    EXPECT_EQ(player->transform().position(), engine::vec3(1, 0, 1));
    EXPECT_EQ(chara.transform().position(), engine::vec3(1, 0, 4));
    EXPECT_EQ(cs_chara::behavior, "follow");
}

TEST_F(HideSeekTest, FoundSheIsGladAndLostWithoutASpotTheAvatarStays) {
    spawn(R"({"name": "obj_chara", "components": [{"type": "rigidbody", "use_gravity": false}]})");
    hs->f_event_start();
    hs->f_hideseek_win();
    // Finding her adds 5 to the 20 set in SetUp, and the loss further down takes 1 off again,
    // leaving 24.
    EXPECT_FLOAT_EQ(cs_main::girls[2].score, 25.0f);
    EXPECT_EQ(said(), "You found me!");
    EXPECT_EQ(cs_main::vr, 0);

    cs_main::date_spot = engine::ref<engine::object>(spot);
    hs->f_event_start();
    // The spot is dropped in mid-game, so the loss has no place to send the avatar back to and
    // must leave it at (7, 0, 7).
    cs_main::date_spot.reset();
    player->transform().set_position(engine::vec3(7, 0, 7));
    hs->f_hideseek_fail();
    EXPECT_EQ(player->transform().position(), engine::vec3(7, 0, 7));
    EXPECT_FLOAT_EQ(cs_main::girls[2].score, 24.0f);
}

TEST_F(HideSeekTest, ThePillowFoundStaysAndThePillowLostDrops) {
    // With index 8 the pillow is what gets hidden. Its trigger's action changes to "hspillow" for
    // the length of the game and must return to "obtain" on both endings, or the pillow could not
    // be picked up as usual.
    cs_main::player.gfref = 8;
    engine::object& pillow = spawn(R"({"name": "pf_pillow",
        "components": [{"type": "rigidbody"}, {"type": "cs_pillow"}],
        "children": [{"name": "trigger_pillow", "components": [{"type": "cs_action", "action": "obtain"}]}]})");
    auto* action = pillow.find_child("trigger_pillow")->get<cs_action>();
    hs->f_event_start();
    EXPECT_EQ(action->action, "hspillow");
    const engine::vec3 hidden = pillow.transform().position();
    hs->f_hideseek_win();
    EXPECT_EQ(action->action, "obtain");
    EXPECT_EQ(pillow.transform().position(), hidden);
    EXPECT_TRUE(pillow.get<engine::rigidbody>()->is_kinematic);

    cs_main::date_spot = engine::ref<engine::object>(spot);
    hs->f_event_start();
    hs->f_hideseek_fail();
    EXPECT_EQ(action->action, "obtain");
    // The place without a number is at world (1, 0, 4), and the pillow is let go 1.1 above it. It
    // is no longer kinematic, so physics can drop it, while a found pillow stays fixed where it
    // was hidden.
    EXPECT_EQ(pillow.transform().position(), engine::vec3(1.0f, 1.1f, 4.0f));
    EXPECT_FALSE(pillow.get<engine::rigidbody>()->is_kinematic);
}

}  // namespace
}  // namespace game::testing
