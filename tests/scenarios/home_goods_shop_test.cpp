// The shopping district's home goods: at the shop's spot the action key opens the shop under its
// own title, with a cell for each piece of furniture and each garden tool it sells.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/text.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/items/cs_shop_btn.h"
#include "game/registry.h"
#include "tests/scenarios/arrival_fixture.h"

namespace game {
namespace {

using engine::object;

class HomeGoodsShopTest : public testing::ArrivalTest {
protected:
    void SetUp() override {
        ArrivalTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(arrive_in("scene_akihabara"));
        cs_main::player.stamina = 20;
    }
};

TEST_F(HomeGoodsShopTest, TheShopSellsFurnitureTheBroomAndTheWateringCanUnderItsOwnTitle) {
    ASSERT_NO_FATAL_FAILURE(open_shop_at("trigger_shop_home"));
    std::set<std::string> sold;
    for (cs_shop_btn* b : w().find_components<cs_shop_btn>())
        if (b->owner().active_in_hierarchy()) sold.insert(b->cell_value);
    EXPECT_EQ(sold, (std::set<std::string>{"94101", "94330", "94501", "94701", "90702", "90703"}));
    bool titled = false;
    for (engine::text* t : w().find_components<engine::text>())
        titled = titled || (t->owner().active_in_hierarchy() && t->value == "HOME GOODS");
    EXPECT_TRUE(titled);
}

}  // namespace
}  // namespace game
