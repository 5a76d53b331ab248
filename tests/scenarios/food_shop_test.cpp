// The shopping street's food shop: at its spot the action key opens it under its own title with
// the drinks, snacks and cooking ingredients it stocks, and a tap on a drink's cell pays the
// drink's price and puts it in the bag.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/cs_main.h"
#include "game/items/cs_shop_btn.h"
#include "tests/scenarios/arrival_fixture.h"

namespace game {
namespace {

using engine::object;

class FoodShopTest : public testing::ArrivalTest {
protected:
    void SetUp() override {
        ArrivalTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(arrive_in("scene_akihabara"));
        cs_main::player.stamina = 20;
    }
    cs_shop_btn* cell_of(const std::string& uid) {
        for (cs_shop_btn* b : w().find_components<cs_shop_btn>())
            if (b->owner().active_in_hierarchy() && b->cell_value == uid) return b;
        return nullptr;
    }
    static int count_in_bag(const std::string& uid) {
        const auto& bag = cs_main::storage.inventory;
        return static_cast<int>(std::count(bag.begin(), bag.end(), uid));
    }
};

TEST_F(FoodShopTest, TheShopStocksDrinksSnacksAndIngredientsUnderItsOwnTitle) {
    ASSERT_NO_FATAL_FAILURE(open_shop_at("trigger_shop_food"));
    std::set<std::string> sold;
    for (cs_shop_btn* b : w().find_components<cs_shop_btn>())
        if (b->owner().active_in_hierarchy()) sold.insert(b->cell_value);
    EXPECT_EQ(sold, (std::set<std::string>{"30001", "30002", "30007", "30010", "31002", "31003",
                                           "31021", "32001", "32002", "32003"}));
    bool titled = false;
    for (engine::text* t : w().find_components<engine::text>())
        titled = titled || (t->owner().active_in_hierarchy() && t->value == "FOOD AND DRINK");
    EXPECT_TRUE(titled);
}

TEST_F(FoodShopTest, ATappedDrinkIsPaidAtItsPriceAndLandsInTheBag) {
    cs_main::player.money = 1000;
    ASSERT_NO_FATAL_FAILURE(open_shop_at("trigger_shop_food"));
    cs_shop_btn* cola = cell_of("30001");
    ASSERT_NE(cola, nullptr);
    EXPECT_EQ(cola->cell_price, 110);
    const engine::rect_frame f = engine::frame_of(cola->owner());
    const engine::vec2 at = f.screen_point(f.local.center());
    tap(at.x, at.y);
    step_frames(2);
    EXPECT_EQ(cs_main::player.money, 890);
    EXPECT_EQ(count_in_bag("30001"), 1);
}

}  // namespace
}  // namespace game
