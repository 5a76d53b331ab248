/*
 * Checks what a new game writes into the manager's static tables, how the list shuffle permutes,
 * and which recipes are listed at start-up. The tables are static members of cs_main, cs_chara and
 * cs_body, so they outlive a single game in one process. The tests therefore call f_newgame_reset
 * repeatedly and compare the statics afterwards, both the fields it rewrites and those it leaves
 * alone.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "game/avatar/cs_body.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

class CsMainRosterTest : public testing::GameTest {};

TEST_F(CsMainRosterTest, TwoNewGamesInOneProcessStartFromTheSameTables) {
    cs_main& m = start();
    // This reset gives the statics new-game values first, so the second one is measured against
    // the changes made below and not against leftovers.
    m.f_newgame_reset();
    // A game in progress changes everything a little.
    cs_main::player.pname = "Ren";
    cs_main::player.mouth = 3;
    cs_main::player.food = 12.0f;
    cs_main::player.money = 3;
    cs_main::player.daycount = 6;
    cs_main::player.exp0 = {1, 2};
    cs_main::player.skills[2] = 40;
    cs_main::girls[2].score = 80.0f;
    cs_main::girls[2].name = "Anette-chan";
    cs_main::storage.inventory[7] = "30001";
    cs_main::storage.house[9] = "94322";
    cs_main::storage.racks[3].items[0] = "90001";
    cs_main::kiss_counter = 500;
    cs_main::vr = 2;
    cs_chara::behavior = "eat";
    cs_body::sit_state = 9;
    cs_body::wgun = 3;
    cs_main::gui_state = "inv";
    cs_main::sett.lang = "ja";

    m.f_newgame_reset();
    const auto& p = cs_main::player;
    EXPECT_EQ(p.mode, 2);
    EXPECT_EQ(p.gfref, 0);
    EXPECT_EQ(p.pillow, "90201");
    EXPECT_EQ(p.money, 25000);
    EXPECT_EQ(p.daycount, 1);
    EXPECT_EQ(p.hair, "long");
    EXPECT_TRUE(p.exp0.empty());
    EXPECT_EQ(p.skills[2], 0);
    // Not written by a new game: they carry over.
    EXPECT_EQ(p.pname, "Ren");
    EXPECT_EQ(p.mouth, 3);
    EXPECT_EQ(p.food, 12.0f);
    EXPECT_EQ(cs_main::girls[2].score, 0.0f);
    EXPECT_EQ(cs_main::girls[2].name, "Anette");  // default names until the next refresh
    EXPECT_EQ(cs_main::storage.inventory[7], "0");
    EXPECT_EQ(cs_main::storage.inventory[3], "90008");
    EXPECT_EQ(cs_main::storage.house[9], "0");  // unlike a fresh record
    EXPECT_EQ(cs_main::storage.house[2], "94201");
    EXPECT_EQ(cs_main::storage.racks[3].items[0], "0");
    EXPECT_EQ(cs_main::kiss_counter, 0);
    EXPECT_EQ(cs_main::vr, 0);
    EXPECT_EQ(cs_chara::behavior, "follow");
    EXPECT_EQ(cs_body::sit_state, 0);
    EXPECT_EQ(cs_body::wgun, 0);
    EXPECT_EQ(cs_main::gui_state, "inv");  // left as it is
    EXPECT_EQ(cs_main::sett.lang, "ja");
}

TEST_F(CsMainRosterTest, TheShirtIsDrawnAndEveryWornItemIsRemembered) {
    cs_main& m = start();
    std::set<std::string> shirts;
    // The shirt is drawn at random. With even draws, the chance that one of three shirts is
    // missing after 60 games is about 3 * (2/3)^60, far below one in a billion.
    for (int i = 0; i < 60; ++i) {
        m.f_newgame_reset();
        const auto& p = cs_main::player;
        // ASSERT, because the lines below index up to exp1[4].
        ASSERT_EQ(p.exp1.size(), 5u);
        EXPECT_EQ(p.exp1[0], "11001");
        EXPECT_EQ(p.exp1[3], "80002");
        EXPECT_EQ(p.exp1[4], p.equip[5]);
        shirts.insert(p.equip[5]);
    }
    EXPECT_EQ(shirts, (std::set<std::string>{"60004", "60005", "60006"}));
}

TEST_F(CsMainRosterTest, TheShuffleMovesEveryItemInOneCycle) {
    cs_main& m = start();
    for (std::size_t n : {0u, 1u, 2u, 3u, 7u, 20u}) {
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            engine::random::seed(seed);
            std::vector<std::string> list;
            // An item's text is its starting index, so the shuffled list can be read as a
            // permutation.
            for (std::size_t i = 0; i < n; ++i) list.push_back(std::to_string(i));
            const std::vector<std::string>& out = m.f_array_shuffle(list);
            // The shuffle works in place: the returned reference is the caller's own list.
            ASSERT_EQ(&out, &list);
            ASSERT_EQ(list.size(), n);
            if (n == 1) {
                EXPECT_EQ(list[0], "0");
            }
            if (n < 2) continue;
            // Follow the permutation from 0: a single cycle visits every place before
            // coming back, so no item stays put.
            std::size_t at = 0, steps = 0;
            // For n = 3, {"1","2","0"} walks 0, 1, 2, 0 in 3 steps and passes, while {"1","0","2"}
            // is back after 2 and fails. The bound on steps ends the walk if a duplicated item
            // keeps it from reaching 0 again.
            do {
                at = std::stoul(list[at]);
                ++steps;
            } while (at != 0 && steps <= n);
            EXPECT_EQ(steps, n) << "n=" << n << " seed=" << seed;
        }
    }
}

TEST_F(CsMainRosterTest, RecipeListsKeepDocumentOrderAndLeaveDrinksAndSnacksOffTheCafeMenu) {
    start();
    // 30001 and 31002 are the drink and the snack that the second list drops.
    EXPECT_EQ(cs_main::recipes, (std::vector<std::string>{"30001", "31002", "33011", "33012"}));
    EXPECT_EQ(cs_main::recipescafe, (std::vector<std::string>{"33011", "33012"}));
    EXPECT_TRUE(logged_containing("recipe id '12'"));
}

}  // namespace
}  // namespace game
