/*
 * Checks the arithmetic behind the player's and the partner's numbers: stamina, intimacy, skills,
 * grades, money, rent and food. The tests set the static player and girls records, call one effect
 * method and compare the new value, often with the alert, label or line it raises. player.gfref
 * picks the partner's record, and the charm in equip[11] can bend a skill change. Food tests first
 * load a small document, from which a bite's effect is looked up by item id.
 */
#include <climits>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/ui/text.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_customize.h"
#include "tests/game/core/rig_fixture.h"

namespace game {
namespace {

// An effect is written as food/drink, here 30 and 15.
constexpr const char* food_doc_short =
    R"(<index><item><uid>30001</uid><name>Cola</name><effect>30/15</effect></item></index>)";

class CsMainStatsTest : public testing::RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        start();
        // girls[3] is the partner in these tests. This follows start(), since a new game sets
        // gfref back to 0.
        cs_main::player.gfref = 3;
        alerts = root->find_child("gui_alerts");
    }
    // Pop-ups made so far (each stays under the alerter for its life).
    int popups() { return static_cast<int>(alerts->child_count()); }
    std::string popup_text(int i) {
        return alerts->child(static_cast<std::size_t>(i))
            ->find_child("gui_text")
            ->get<engine::text>()
            ->value;
    }
    void load_food(const char* xml) {
        cs_main::xml_food.load_string(xml);
        // The index has to be rebuilt after each load, so that lookups find the new items.
        cs_main::reindex(cs_main::data_doc::food);
    }
    engine::object* alerts = nullptr;
};

TEST_F(CsMainStatsTest, StaminaStaysWithinItsBounds) {
    // The range is 0 to 20: 3 - 5 gives 0 and 12 + 20 gives 20. With 20 + INT_MAX a plain int sum
    // would overflow, so the limit must hold without ever forming it.
    struct row {
        int before, change, after;
    } rows[] = {{3, -5, 0}, {12, 20, 20}, {10, 4, 14}, {20, INT_MAX, 20}, {0, INT_MIN, 0}};
    for (const row& r : rows) {
        cs_main::player.stamina = r.before;
        cs_main::f_stamina_effect(r.change);
        EXPECT_EQ(cs_main::player.stamina, r.after) << r.before << " + " << r.change;
    }
}

TEST_F(CsMainStatsTest, IntimacyRoundsHalfToEvenAndClampsTheScoreOnly) {
    // Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. The score is held within
    // -999 to 9999, so 9995 + 10 stops at 9999, while dayscore still takes the full 10.
    struct row {
        float change;
        float score_before, score_after, dayscore_after;
    } rows[] = {{2.5f, 0.0f, 2.0f, 2.0f},
                {-2.5f, 0.0f, -2.0f, -2.0f},
                {3.5f, 0.0f, 4.0f, 4.0f},
                {10.0f, 9995.0f, 9999.0f, 10.0f},
                {-10.0f, -995.0f, -999.0f, -10.0f}};
    for (const row& r : rows) {
        gstats& g = cs_main::girls[3];
        g.score = r.score_before;
        g.dayscore = 0.0f;
        cs_main::f_intimacy_effect(r.change);
        EXPECT_EQ(g.score, r.score_after) << r.change;
        EXPECT_EQ(g.dayscore, r.dayscore_after) << r.change;
    }
}

TEST_F(CsMainStatsTest, NoPartnerMeansNoIntimacyAndNoAlert) {
    cs_main::player.gfref = 0;
    const gstats before = cs_main::girls[0];
    cs_main::f_intimacy_effect(5.0f);
    // Gives an alert two frames in which to appear, so that a count of 0 means something.
    step_frames(2);
    EXPECT_EQ(cs_main::girls[0].score, before.score);
    EXPECT_EQ(popups(), 0);
}

TEST_F(CsMainStatsTest, APartnerOutsideTheRosterChangesNothing) {
    load_food(food_doc_short);
    // 12 is past the end of the roster. Both calls must notice this before they touch a partner's
    // record, and say so in the log.
    cs_main::player.gfref = 12;
    cs_main::f_intimacy_effect(5.0f);
    root->get<cs_main>()->f_food_effect("30001/100/2", 1);
    step_frames(1);
    EXPECT_EQ(popups(), 0);
    EXPECT_TRUE(logged_containing("outside the roster"));
}

TEST_F(CsMainStatsTest, TheLuckCharmBendsItsSkillOnly) {
    // A charm is written id/charge, and a missing charge counts as 100. In the id, the last digit
    // names the skill (5 science, 4 sports, 3 cooking, 1 social) and the one before it the kind: 0
    // lucky, 1 unlucky. Luck adds or takes 1, then clamps to 0 .. 50 or -50 .. -1, so an unlucky
    // 10 becomes 9 and then -1. A lucky 903 charm pays 20 charge when it works.
    struct row {
        const char* charm;
        const char* skill;
        float change;
        int added;
        const char* charm_after;
    } rows[] = {
        {"90305/10", "science", 30.0f, 31, "90305/0"},   // lucky: +1, spends 20 (down to 0)
        {"90305/0", "science", 30.0f, 30, "90305/0"},    // no charge, no luck
        {"90315/50", "science", 10.0f, -1, "90315/50"},  // unlucky: 10 - 1 clamped to -1 .. -50
        {"90305", "science", -8.0f, 0, "90305/80"},      // lucky: -8 + 1 clamped to 0 .. 50
        {"90305/100", "arts", 5.0f, 5, "90305/100"},     // arts has no charm
        {"90304/100", "sports", 2.0f, 3, "90304/80"},
        {"90401/100", "social", 2.0f, 3, "90401/100"},  // a 904 charm never loses charge
        {"90411/100", "social", 0.0f, -1, "90411/100"},
        {"90303/100", "cooking", 4.0f, 5, "90303/80"},
        {"90355/100", "science", 4.0f, 4, "90355/100"},  // digits outside the table: no luck
    };
    for (const row& r : rows) {
        // 100 lies well inside a skill's range, so gains and losses both show in full.
        cs_main::player.skills.fill(100);
        cs_main::player.equip[11] = r.charm;
        cs_main::f_skill_effect(r.skill, r.change);
        // The order of the skills array; cooking is what remains at index 4.
        const int index = std::string(r.skill) == "science"  ? 0
                          : std::string(r.skill) == "arts"   ? 1
                          : std::string(r.skill) == "sports" ? 2
                          : std::string(r.skill) == "social" ? 3
                                                             : 4;
        EXPECT_EQ(cs_main::player.skills[static_cast<std::size_t>(index)], 100 + r.added)
            << r.charm << " " << r.skill;
        EXPECT_EQ(cs_main::player.equip[11], r.charm_after) << r.charm << " " << r.skill;
    }
}

TEST_F(CsMainStatsTest, LuckCategoryAndEffect) {
    cs_main& m = *root->get<cs_main>();
    // The category is the id's first three digits, even for an item that is no charm, such as
    // 55010. The effect is the last digit, negative for an unlucky charm, and 0 once the charge is
    // used up, as with 90313/0.
    struct row {
        const char* charm;
        int category, luck;
    } rows[] = {{"0", 0, 0},
                {"90403", 904, 3},
                {"90313/5", 903, -3},
                {"90313/0", 903, 0},
                {"55010", 550, 0}};
    for (const row& r : rows) {
        cs_main::player.equip[11] = r.charm;
        EXPECT_EQ(m.f_check_luck("category"), r.category) << r.charm;
        EXPECT_EQ(m.f_check_luck("effect"), r.luck) << r.charm;
    }
}

TEST_F(CsMainStatsTest, SkillsAndGradesClampButTheAlertShowsTheChange) {
    cs_main::player.skills[1] = 998;
    // 998 + 5 is cut to 999, the highest skill value.
    cs_main::f_skill_effect("arts", 5.0f);
    EXPECT_EQ(cs_main::player.skills[1], 999);
    // 9 % 7 = 2, and weekday 2 belongs to grades[1], where 95 + 10 is cut to 100.
    cs_main::player.daycount = 9;  // weekday 2
    cs_main::player.grades[1] = 95;
    cs_main::f_grade_effect(10);
    EXPECT_EQ(cs_main::player.grades[1], 100);
    cs_main::f_skill_effect("juggling", 3.0f);  // unknown: only the alert
    step_frames(1);
    // Three changes were reported above, but after one frame a single pop-up exists, and it
    // belongs to the first of them.
    ASSERT_EQ(popups(), 1);         // one at a time
    EXPECT_EQ(popup_text(0), "5");  // as asked, though the clamp took only 1
}

TEST_F(CsMainStatsTest, MoneySaturatesAndWritesTheLabel) {
    // A plain sum would pass INT_MAX and overflow. Downwards there is no stop at zero: 100 - 250
    // leaves a debt of 150.
    cs_main::player.money = INT_MAX - 5;
    cs_main::f_money_update(100);
    EXPECT_EQ(cs_main::player.money, INT_MAX);
    cs_main::player.money = 100;
    cs_main::f_money_update(-250);
    EXPECT_EQ(cs_main::player.money, -150);
    EXPECT_EQ(at("gui_tl/gui_money/gui_text").get<engine::text>()->value, "-150 \u00a5");
}

TEST_F(CsMainStatsTest, PayingExactlyTheRentLeavesNothing) {
    cs_main& m = *root->get<cs_main>();
    cs_main::gui_state = "rent";
    cs_main::player.rent = 10000;
    // Equal amounts are the edge case: the rent counts as affordable with nothing to spare.
    cs_main::player.money = 10000;
    m.f_rent_pay();
    EXPECT_EQ(cs_main::player.money, 0);
    EXPECT_EQ(cs_main::player.rent, 0);
    EXPECT_EQ(cs_main::gui_state, "map");  // the rent screen closes onto the map
    EXPECT_TRUE(shown("gui_map"));
    m.f_rent_pay();  // nothing owed: nothing happens
    EXPECT_EQ(cs_main::player.money, 0);
}

TEST_F(CsMainStatsTest, RentWithoutTheMoneySaysSo) {
    cs_main& m = *root->get<cs_main>();
    cs_main::player.rent = 10000;
    // One short of the rent. Nothing is paid in part; both numbers stay as they were and a message
    // appears.
    cs_main::player.money = 9999;
    m.f_rent_pay();
    EXPECT_EQ(cs_main::player.rent, 10000);
    EXPECT_EQ(cs_main::player.money, 9999);
    EXPECT_TRUE(shown("gui_mess"));
}

// An effect with a single number, like Taiyaki's 12, gives food and no drink.
constexpr const char* food_doc = R"(<index>
  <item><uid>30001</uid><name>Cola</name><effect>30/15</effect></item>
  <item><uid>31002</uid><name>Taiyaki</name><effect>12</effect></item>
  <item><uid>33011</uid><name>Curry rice</name><effect>60/6</effect></item>
  <item><uid>30006</uid><name>Old juice</name><effect>3/3</effect></item>
  <item><uid>31099</uid><effect>9</effect></item>
</index>)";

TEST_F(CsMainStatsTest, ABiteIsAThirdOfTheItemScaledByQuality) {
    load_food(food_doc);
    cs_main& m = *root->get<cs_main>();
    // Food is written id/quality/bites, and a missing quality counts as 100. 30001/50 gives 30 *
    // 0.5 / 3 = 5 food and 15 * 0.5 / 3 = 2.5 drink. The bites part does not change the gain, and
    // an empty quality reads as 0.
    struct row {
        const char* food;
        float food_gain, drink_gain;
    } rows[] = {
        {"30001/50", 5.0f, 2.5f},    {"30001", 10.0f, 5.0f},    {"31002/100/3", 4.0f, 0.0f},
        {"31002/abc/2", 0.0f, 0.0f},  // a quality that is no number reads 0
        {"31002//2", 0.0f, 0.0f},    {"99999/100", 0.0f, 0.0f},  // not in the document
    };
    for (const row& r : rows) {
        // Starting at 20 leaves room below the upper limit of 150, so the whole gain is visible.
        cs_main::player.food = 20.0f;
        cs_main::player.drink = 20.0f;
        m.f_food_effect(r.food, 0);
        EXPECT_FLOAT_EQ(cs_main::player.food, 20.0f + r.food_gain) << r.food;
        EXPECT_FLOAT_EQ(cs_main::player.drink, 20.0f + r.drink_gain) << r.food;
    }
    // A third of 60 is 20, and 149 + 20 is cut to 150.
    cs_main::player.food = 149.0f;
    m.f_food_effect("33011", 0);
    EXPECT_EQ(cs_main::player.food, 150.0f);
}

TEST_F(CsMainStatsTest, ThePartnerRemembersHerLastFiveFoods) {
    load_food(R"(<index>
      <item><uid>31001</uid><name>A</name><effect>3</effect></item>
      <item><uid>31002</uid><name>B</name><effect>3</effect></item>
      <item><uid>31003</uid><name>C</name><effect>3</effect></item>
      <item><uid>31004</uid><name>D</name><effect>3</effect></item>
      <item><uid>31005</uid><name>E</name><effect>3</effect></item>
      <item><uid>31006</uid><name>F</name><effect>3</effect></item>
    </index>)");
    cs_main& m = *root->get<cs_main>();
    gstats& g = cs_main::girls[3];
    // Six favourites for a memory of five: the sixth pushes out 31001, the oldest.
    g.favfood = {"31001", "31002", "31003", "31004", "31005", "31006"};
    g.remfood.clear();
    // The second argument 1 means that the partner eats, and 0 the player. She reacts and
    // remembers on the bite numbered 2.
    for (const char* f :
         {"31001/100/2", "31002/100/2", "31003/100/2", "31004/100/2", "31005/100/2", "31006/100/2"})
        m.f_food_effect(f, 1);
    EXPECT_EQ(g.remfood, (std::vector<std::string>{"31002", "31003", "31004", "31005", "31006"}));
    m.f_food_effect("31001/100/3", 1);  // not the bite that reacts
    m.f_food_effect("31001/100/1", 1);
    EXPECT_EQ(g.remfood.size(), 5u);
    // Had either bite been remembered, 31001 would have joined at the back and 31002 would have
    // dropped off the front. The size alone would not show that.
    EXPECT_EQ(g.remfood.front(), "31002");
}

TEST_F(CsMainStatsTest, FoodRequestsAndDislikesMoveIntimacy) {
    load_food(food_doc);
    cs_main& m = *root->get<cs_main>();
    gstats& g = cs_main::girls[3];
    g.favfood = {"30001", "31002"};
    // A request is "reqdrink", "reqfood" or one item's id; meeting it gives 3 and missing it costs
    // 3. Here 30001 counts as a drink and 31002 as food. With no request, a dish outside favfood
    // costs 3, and one she also remembers costs 2 more, which makes -5.
    struct row {
        const char* reqfood;
        const char* food;
        std::vector<std::string> remfood;
        float change;
    } rows[] = {
        {"reqdrink", "30001/100/2", {}, 3.0f},
        {"reqdrink", "31002/100/2", {}, -3.0f},
        {"reqfood", "31002/100/2", {}, 3.0f},
        {"reqfood", "31002/100/2", {"31002"}, 0.0f},  // eaten already: only the line
        {"31002", "31002/100/2", {}, 3.0f},
        {"31002", "30001/100/2", {}, -3.0f},
        {"", "33011/100/2", {}, -3.0f},         // not a favourite
        {"", "33011/100/2", {"33011"}, -5.0f},  // not a favourite, and again
        {"", "30001/20/2", {}, 0.0f},           // too poor to judge: "dinnerbad" only
    };
    for (const row& r : rows) {
        g.reqfood = r.reqfood;
        g.remfood = r.remfood;
        g.score = 0.0f;
        m.f_food_effect(r.food, 1);
        EXPECT_EQ(g.score, r.change) << r.reqfood << " " << r.food;
        // The request is used up by the bite, whether it was met or not.
        EXPECT_TRUE(g.reqfood.empty());
    }
}

TEST_F(CsMainStatsTest, AGoodDishSometimesPraisedButNeverAtTheDesk) {
    load_food(food_doc);
    cs_main& m = *root->get<cs_main>();
    gstats& g = cs_main::girls[3];
    g.favfood = {"33011"};
    engine::object& desk = spawn(R"({"name": "trigger_2desk"})");
    cs_main::bench_spot = engine::ref<engine::object>(&desk);
    cs_main::gui_state = "none";
    // Praise is drawn at random, so eight seeds are tried; one silent bite at the desk could be
    // mere chance.
    for (int seed = 0; seed < 8; ++seed) {
        engine::random::seed(static_cast<std::uint32_t>(seed));
        m.f_food_effect("33011/80/2", 1);
        EXPECT_EQ(cs_main::gui_state, "none") << seed;  // no line shown
    }
    cs_main::bench_spot.reset();
    bool praised = false;
    // Away from the desk one praise is enough, and the loop ends at the first.
    for (int seed = 0; seed < 16 && !praised; ++seed) {
        engine::random::seed(static_cast<std::uint32_t>(seed));
        m.f_food_effect("33011/80/2", 1);
        praised = cs_main::gui_state == "message";
    }
    EXPECT_TRUE(praised);
}

TEST_F(CsMainStatsTest, APoorBiteShocksTheCompanion) {
    load_food(food_doc);
    cs_main& m = *root->get<cs_main>();
    engine::object& chara =
        spawn(R"({"name": "obj_chara", "components": [{"type": "cs_customize"}]})");
    m.obj_chara = engine::ref<engine::object>(&chara);
    auto* face = chara.get<cs_customize>();
    // The player takes this bite, yet the companion is the one who reacts to its quality of 29.
    m.f_food_effect("31002/29", 0);
    EXPECT_EQ(face->emotion_state, "shock");
    EXPECT_EQ(face->emotion_counter, 600);
    // Clears the first shock, so the second one has to come from the next bite.
    face->f_reset_emotion(0);
    // No quality is given, so it counts as 100: this item shocks her even at full quality.
    m.f_food_effect("30006", 1);
    EXPECT_EQ(face->emotion_state, "shock");
}

}  // namespace
}  // namespace game
