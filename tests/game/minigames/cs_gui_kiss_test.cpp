/*
 * Runs the kiss minigame's panel in a test world and checks how dots are judged, how stages
 * advance, what a game pays and what closing it leaves behind. A test starts a game with begin(),
 * then counts dots through good_dots(), plants them at chosen positions with drop(), or lets
 * frames pass. Dots count only while announce_state is 3, so tests that skip the announcement
 * write that value themselves. Mode, kiss state, partner and score sit in statics of cs_gui_kiss,
 * cs_main and cs_chara, so each test sets the ones it depends on before it reads results.
 */
#include "game/minigames/cs_gui_kiss.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/minigames/cs_kiss_dot.h"
#include "tests/game/minigames/minigame_fixture.h"

namespace game::testing {
namespace {

class CsGuiKissTest : public MinigameTest {
protected:
    // Partner 2 makes girls[2] the record that the tests read. Starting her score at 50 lets both
    // a gain (60 after a perfect game) and a loss (49 after closing) show.
    void SetUp() override {
        MinigameTest::SetUp();
        panel = &at("gui_kiss");
        game = panel->get<cs_gui_kiss>();
        cs_main::player.gfref = 2;
        cs_main::girls[2].score = 50.0f;
    }
    // f_kiss_begin takes no arguments: it works from the statics, so they are written first and
    // the panel is active by the time it runs.
    void begin(int mode, const std::string& pocky = "") {
        cs_gui_kiss::kiss_mode = mode;
        cs_gui_kiss::pocky_kind = pocky;
        cs_main::gui_state = "kiss";
        panel->set_active(true);
        game->f_kiss_begin();
    }
    // Good dots counted in play, whatever the announcement is doing.
    void good_dots(int n) {
        // Leaving "kiss" ends the loop early, so asking for more dots than the game accepts adds
        // nothing after the end.
        for (int i = 0; i < n && cs_main::gui_state == "kiss"; ++i) {
            // Set again for every dot, because a finished stage brings a new announcement during
            // which dots would not count.
            game->announce_state = 3;
            game->f_plus_dot();
        }
    }
    // Plants a dot under the button of lane 0 to 3 at a chosen distance from it: positive is still
    // above, negative already below. The reference is good only until clear_dots() destroys the
    // object.
    cs_kiss_dot& drop(int lane, int colour, float pos) {
        const char* buttons[] = {"btns_left/btn_a", "btns_left/btn_d", "btns_right/btn_left",
                                 "btns_right/btn_right"};
        // A stage may hide one side, as the first stage does with the right one, and a dot under
        // an inactive parent would not be active either.
        at("gui_kiss/btns_left").set_active(true);
        at("gui_kiss/btns_right").set_active(true);
        engine::object* copy = w().instantiate(at("gui_kiss/pf_kiss_dot"),
                                               &at(std::string("gui_kiss/") + buttons[lane]));
        copy->set_active(true);
        // clear_dots() finds the copies by this tag.
        copy->tag = "tag_dot";
        auto* dot = copy->get<cs_kiss_dot>();
        dot->column = lane;
        dot->color = colour;
        dot->pos = pos;
        return *dot;
    }
    void clear_dots() {
        for (engine::object* o : w().find_all_with_tag("tag_dot")) w().destroy(o);
    }
    float alpha(const char* path) {
        return at(std::string("gui_kiss/") + path).get<engine::graphic>()->colour.a;
    }

    engine::object* panel = nullptr;
    cs_gui_kiss* game = nullptr;
};

// Compares f_check_dot with a full table of 12 rules, 4 lanes and 4 colours. Rule 10 gives each
// lane its own colour, rule 11 is its exact opposite, and rule 12 lets every dot pass.
TEST_F(CsGuiKissTest, EachRuleNamesTheDotsToCatch) {
    // Per rule, lanes 0..3 each with colours yellow, blue, green, pink: 1 to catch.
    const char* table[] = {"1111 1111 1111 1111", "0111 0111 0111 0111", "1011 1011 1011 1011",
                           "1101 1101 1101 1101", "1110 1110 1110 1110", "0101 0101 0101 0101",
                           "1100 1100 1100 1100", "0011 0011 0011 0011", "1010 1010 1010 1010",
                           "1000 0100 0010 0001", "0111 1011 1101 1110", "0000 0000 0000 0000"};
    for (int rule = 1; rule <= 12; ++rule) {
        game->rule_number = rule;
        // Each lane takes four flags and a space, hence the factor 5: lane 2 with green is index 2
        // * 5 + 2 = 12, which is '1' under rule 10.
        const std::string row = table[rule - 1];
        for (int lane = 0; lane < 4; ++lane)
            for (int colour = 0; colour < 4; ++colour)
                EXPECT_EQ(game->f_check_dot(lane, colour), row[lane * 5 + colour] == '1')
                    << "rule " << rule << " lane " << lane << " colour " << colour;
    }
}

TEST_F(CsGuiKissTest, TheFirstStageAsksForEveryDotInTwoLanesAndCountsOnlyInPlay) {
    begin(0);
    EXPECT_EQ(game->stage, 1);
    EXPECT_EQ(game->rule_number, 1);
    EXPECT_EQ(text("gui_kiss/gui_stage/gui_stage_text"), "rule 1 (0/10)");
    EXPECT_EQ(cs_main::girls[2].kissready, 1);
    EXPECT_EQ(cs_chara::mood, "kiss");
    press("a");  // before play: flashes, counts nothing
    step_frames(2);
    EXPECT_EQ(game->dots_missed, 0);
    // Together with the next step this brackets the start of play between about 4.4 and 4.6
    // seconds after begin().
    step_seconds(4.4f);
    EXPECT_EQ(game->announce_state, 2);
    step_seconds(0.2f);
    ASSERT_EQ(game->announce_state, 3);
    step_seconds(3.0f);  // no dot has fallen past its button yet
    EXPECT_EQ(game->dots_missed, 0);
    const auto dots = w().find_all_with_tag("tag_dot");
    EXPECT_FALSE(dots.empty());
    for (engine::object* o : dots) EXPECT_LE(o->get<cs_kiss_dot>()->column, 1);
    EXPECT_FALSE(at("gui_kiss/btns_right").active_self());

    // With the lanes emptied, the press below finds no dot at all, which costs a miss and dims the
    // first heart to 0.3.
    clear_dots();
    game->f_btn_d();  // nothing in the window
    EXPECT_EQ(game->dots_missed, 1);
    EXPECT_FLOAT_EQ(alpha("gui_stage/gui_stage_heart1"), 0.3f);
    EXPECT_FLOAT_EQ(alpha("gui_stage/gui_stage_heart2"), 1.0f);
}

// Two dots lie in the window at 30 and -30, and a third at 64 is just too far. One press takes
// both but gives a single verdict, from the later one: blue then yellow is a miss under rule 2,
// yellow then blue a good dot.
TEST_F(CsGuiKissTest, APressIsJudgedByTheLastDotInTheWindow) {
    begin(1);
    // Written after begin(), which puts the first stage's rule in place.
    game->rule_number = 2;  // all but yellow
    struct row {
        int first_colour, last_colour;
        int good, missed;
    } rows[] = {{1, 0, 0, 1}, {0, 1, 1, 0}};
    for (const row& r : rows) {
        game->announce_state = 3;
        // Counts run on across the rows, so each row compares differences.
        const int good_before = game->dots_caught, missed_before = game->dots_missed;
        cs_kiss_dot& a = drop(2, r.first_colour, 30.0f);
        cs_kiss_dot& b = drop(2, r.last_colour, -30.0f);
        cs_kiss_dot& outside = drop(2, 1, 64.0f);
        game->f_btn_left();
        EXPECT_EQ(a.dot_state, 1);
        EXPECT_EQ(b.dot_state, 1);
        EXPECT_EQ(outside.dot_state, 0);
        EXPECT_EQ(game->dots_caught - good_before, r.good);
        EXPECT_EQ(game->dots_missed - missed_before, r.missed);
        clear_dots();
    }
}

// At -127 one frame at speed 3 carries the dot past the end. It then ends in state 2 rather than
// the 1 of a pressed dot, and the verdict turns round: letting yellow pass is good, letting pink
// pass is a miss.
TEST_F(CsGuiKissTest, ADotPassingTheButtonJudgesItself) {
    begin(1);
    game->rule_number = 2;  // yellow is let through
    struct row {
        int colour, good, missed;
    } rows[] = {{0, 1, 0}, {3, 0, 1}};
    for (const row& r : rows) {
        game->announce_state = 3;
        const int good_before = game->dots_caught, missed_before = game->dots_missed;
        cs_kiss_dot& dot = drop(1, r.colour, -127.0f);
        dot.speed = 3.0f;
        step_frames(1);
        EXPECT_EQ(dot.dot_state, 2);
        EXPECT_EQ(game->dots_caught - good_before, r.good);
        EXPECT_EQ(game->dots_missed - missed_before, r.missed);
        clear_dots();
    }
}

// Values are noted before each stage's ten dots, so entry 3 is stage 4. The kiss count therefore
// rises once, when stage 3 is finished, and stays at 1. A hundred good dots give a score of 10 and
// lift 50 to 60.
TEST_F(CsGuiKissTest, APerfectGameKissesFromTheThirdStageAndPaysTen) {
    begin(1);
    std::vector<int> states;
    std::vector<int> kisses;
    for (int s = 1; s <= 10; ++s) {
        states.push_back(cs_gui_kiss::kiss_state);
        kisses.push_back(cs_main::girls[2].kisses);
        good_dots(10);
    }
    EXPECT_EQ(states, (std::vector<int>{0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(kisses, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(cs_main::gui_state, "afterkiss");
    EXPECT_EQ(text("gui_kiss/gui_stage/gui_stage_text"), "Score: 10");
    EXPECT_EQ(said(), "Again, please.");
    EXPECT_FLOAT_EQ(cs_main::girls[2].score, 60.0f);
    EXPECT_EQ(cs_gui_kiss::kiss_state, -1);
    EXPECT_EQ(cs_chara::behavior, "follow");
    EXPECT_EQ(game->tempscore, 0.0f);
}

// Without the snack kiss_state is still 0 in stage 2; with it, it is already 1 there.
TEST_F(CsGuiKissTest, APockyStartsTheKissAStageEarlier) {
    begin(1, "31021");
    good_dots(10);
    EXPECT_EQ(game->stage, 2);
    EXPECT_EQ(cs_gui_kiss::kiss_state, 1);
    good_dots(10);
    EXPECT_EQ(cs_gui_kiss::kiss_state, 2);
}

TEST_F(CsGuiKissTest, TheScoreLineAndTheLineSpokenFollowTheGoodDots) {
    struct row {
        int good;
        const char* score;
        const char* line;
        float intimacy;
    } rows[] = {
        {19, "1.9", "That was rude.", 2.0f},       {20, "2", "Better luck next time.", 2.0f},
        {30, "3", "Better luck next time.", 3.0f}, {35, "3.5", "Better luck next time.", 3.0f},
        {80, "8", "Better luck next time.", 8.0f}, {81, "8.1", "Again, please.", 8.0f}};
    for (const row& r : rows) {
        cs_main::girls[2].score = 50.0f;
        begin(1);
        good_dots(r.good);
        // Ended by hand, since none of the rows reaches the hundred dots that finish a game.
        game->f_kiss_end();
        EXPECT_EQ(text("gui_kiss/gui_stage/gui_stage_text"), std::string("Score: ") + r.score)
            << r.good;
        EXPECT_EQ(said(), r.line) << r.good;
        EXPECT_FLOAT_EQ(cs_main::girls[2].score, 50.0f + r.intimacy) << r.good;
    }
}

// Mode 3 uses up the item in slot 8, which becomes "0", and leaves her score at 50 even though the
// game was lost.
TEST_F(CsGuiKissTest, TheThirdMissEndsTheGameAndASnackKissCostsOnlyTheSnack) {
    cs_main::player.equip[8] = "32104";
    begin(3);
    for (int i = 0; i < 3; ++i) {
        game->announce_state = 3;
        game->f_miss_dot();
    }
    EXPECT_EQ(cs_main::gui_state, "afterkiss");
    EXPECT_FLOAT_EQ(alpha("gui_stage/gui_stage_heart3"), 0.3f);
    EXPECT_EQ(cs_main::player.equip[8], "0");
    EXPECT_FLOAT_EQ(cs_main::girls[2].score, 50.0f);
    game->announce_state = 0;
    game->f_miss_dot();  // after the end nothing counts
    EXPECT_EQ(game->dots_missed, 3);
}

// Closing mid-game costs one point, 50 to 49, and must also stop the announcement that was under
// way.
TEST_F(CsGuiKissTest, ClosingThePanelEndsTheStageForGood) {
    begin(1);
    step_seconds(1.0f);
    ASSERT_EQ(game->announce_state, 1);
    cs_main::vr = 0;
    m->f_close_all();
    EXPECT_EQ(cs_main::gui_state, "message");
    EXPECT_FALSE(panel->active_self());
    EXPECT_FLOAT_EQ(cs_main::girls[2].score, 49.0f);
    panel->set_active(true);  // shown again without a new game: nothing resumes
    // Longer than the 4.6 seconds a new game needs to reach play, so a leftover countdown would
    // have shown itself by now.
    step_seconds(6.0f);
    EXPECT_EQ(game->announce_state, 0);
    EXPECT_TRUE(w().find_all_with_tag("tag_dot").empty());
    begin(1);
    step_seconds(4.6f);
    EXPECT_EQ(game->announce_state, 3);
}

// German has no names of its own here and gets the same ones as English. The list counts from
// zero, so index 10 is rule 11.
TEST_F(CsGuiKissTest, RuleNamesFallBackToTheUntranslatedOnes) {
    struct row {
        const char* lang;
        const char* first;
    } rows[] = {{"en", "rule 1"}, {"ja", "規則1"}, {"de", "rule 1"}};
    for (const row& r : rows) {
        cs_main::sett.lang = r.lang;
        game->f_load_rules();
        EXPECT_EQ(game->rule_name[0], r.first) << r.lang;
        EXPECT_NE(game->rule_name[10], "") << r.lang;
    }
}

}  // namespace
}  // namespace game::testing
