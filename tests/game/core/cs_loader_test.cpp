// One night of food ageing over the bag, the equipment and the racks.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/testing/world_test.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"

namespace game {
namespace {

class CsLoaderTest : public engine::world_test {};

TEST_F(CsLoaderTest, FoodLosesThirtyFreshnessANightDownToTen) {
    const struct {
        const char* before;
        const char* after;
    } rows[] = {
        {"33008", "33008/70/3"},
        {"33008/40/2", "33008/10/2"},
        {"33008/10/2", "33008/10/2"},
        {"32201", "32201/70/5"},
        {"30001/100/1/note", "30001/70/1"},
        {"31002/25", "31002/10/3"},
        {"90700/40", "90700/40"},
        {"0", "0"},
        {"33008/x/2", "33008/10/2"},
    };
    for (const auto& r : rows) {
        std::vector<std::string> slots{r.before};
        EXPECT_EQ(cs_loader::f_food_corrupt(slots, -1)[0], r.after) << r.before;
    }
}

TEST_F(CsLoaderTest, ACoolingCabinetAgesOnlyTheFirstSlotOfItsRack) {
    cs_main::storage.house[4] = "94301";
    cs_main::storage.house[5] = "94407";
    for (int rack : {4, 5}) {
        std::vector<std::string> items{"33008", "33008", "33008"};
        cs_loader::f_food_corrupt(items, rack);
        EXPECT_EQ(items[0], "33008/70/3") << rack;
        EXPECT_EQ(items[1], rack == 4 ? "33008" : "33008/70/3") << rack;
    }
}

}  // namespace
}  // namespace game
