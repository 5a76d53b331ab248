/*
 * Rebuilds the creation screen's girl with f_chara_build() and checks what comes out in girls[9]
 * and in the pillow's copy, girls[8]. Her favourite foods and topics are random, so the first two
 * tests run hundreds of fixed seeds and assert rules that must hold for every draw; the last
 * covers the fixed looks and what a rebuild keeps or clears.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/random.h"
#include "game/core/cs_main.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

class CsMainCharaTest : public testing::GameTest {};

bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST_F(CsMainCharaTest, FavouriteFoodsAlwaysCoverADrinkASnackAndAnIceCream) {
    cs_main& m = start();
    const std::vector<std::string> fallbacks = {"30007", "31001", "31036"};
    bool saw_only_fallbacks = false;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        engine::random::seed(seed);
        m.f_chara_build();
        const auto& food = cs_main::girls[9].favfood;
        // A prefix test: rfind from position 0 can match nowhere else. "31036" passes as "310", so
        // the ice cream needs its own check against icecream_array.
        auto starts = [&](const char* p) {
            return std::any_of(food.begin(), food.end(),
                               [p](const std::string& id) { return id.rfind(p, 0) == 0; });
        };
        EXPECT_TRUE(starts("300")) << seed;
        EXPECT_TRUE(starts("310") || starts("330")) << seed;
        EXPECT_TRUE(std::any_of(food.begin(), food.end(), [](const std::string& id) {
            return has(cs_main::icecream_array, id);
        })) << seed;
        for (const char* never : {"33001", "31041", "32001"})
            EXPECT_FALSE(has(food, never)) << seed;
        // Compares order as well, and needs at least one of the 300 seeds to end with the bare
        // fallbacks, which proves they fill in when nothing is drawn.
        saw_only_fallbacks = saw_only_fallbacks || food == fallbacks;
        EXPECT_EQ(cs_main::girls[8].favfood, food);
    }
    EXPECT_TRUE(saw_only_fallbacks);  // some seed draws nothing from the document
}

TEST_F(CsMainCharaTest, TopicsFollowThePairRulesAndTheTopicDocuments) {
    cs_main& m = start();
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        engine::random::seed(seed);
        m.f_chara_build();
        const auto& t = cs_main::girls[9].topics;
        const bool money = has(t, "money"), nomoney = has(t, "nomoney");
        // Unequal flags mean exactly one of the pair is present, and the shopping topic has to
        // side with it.
        EXPECT_NE(money, nomoney) << seed;
        EXPECT_EQ(has(t, "shopping"), money) << seed;
        EXPECT_EQ(has(t, "noshopping"), nomoney) << seed;
        EXPECT_TRUE(has(t, "cute")) << seed;  // an alternative with one topic
        EXPECT_TRUE(has(t, "music")) << seed;
        EXPECT_TRUE(has(t, "Nature")) << seed;  // the name's own letter case
        EXPECT_FALSE(has(t, "")) << seed;       // "talk_" names no topic
        auto sorted = t;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << seed;
        EXPECT_EQ(cs_main::girls[8].topics, t);
    }
    EXPECT_TRUE(logged_containing("'talk_' names no topic"));
}

TEST_F(CsMainCharaTest, GivesTheCreationScreenLooksAndCopiesToThePillow) {
    cs_main& m = start();
    // Stale values that a rebuild treats differently: the score goes to 0 and the pillow's
    // remembered food is emptied, but the name stays.
    cs_main::girls[9].score = 50.0f;
    cs_main::girls[9].name = "Mika";
    cs_main::girls[8].remfood = {"30001"};
    m.f_chara_build();
    const auto& g = cs_main::girls[9];
    EXPECT_EQ(g.hair, "2tail");
    EXPECT_EQ(g.hcolor, "black");
    EXPECT_EQ(g.equip[2], "71003");
    EXPECT_EQ(g.food, 45.0f);
    EXPECT_EQ(g.score, 0.0f);
    EXPECT_EQ(g.name, "Mika");
    EXPECT_TRUE(cs_main::girls[8].remfood.empty());
    cs_main::girls[9].topics.push_back("late");
    EXPECT_FALSE(has(cs_main::girls[8].topics, "late"));
}

}  // namespace
}  // namespace game
