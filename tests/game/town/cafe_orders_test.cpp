// The sample pack's cafe menu against its recipe document: every dish a customer can order is
// cooked, from its cookware and its required ingredients for the recipe's own time, into that
// very dish. When two recipes list the same things the later one is always cooked, so a dish
// that shares its list with a later recipe could be ordered but never served.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/core/cs_main.h"
#include "game/registry.h"
#include "game/town/cook_recipe.h"

namespace game {
namespace {

class CafeOrdersTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        use_content("content");
        ASSERT_TRUE(load_scene("boot"));
        step_frames(1);
    }
};

// Cooks `dish` from its recipe's cookware and required ingredients for the recipe's own time.
void expect_cooked_from_its_recipe(const std::string& dish) {
    const pugi::xml_node recipe =
        cs_main::xml_recipes.select_node(("index/item[uid='" + dish + "']").c_str()).node();
    ASSERT_TRUE(recipe) << dish;
    cook_recipe::cook_array items;
    items.fill("0");
    std::size_t slot = 0;
    for (const pugi::xml_node req : recipe.children("req")) items[slot++] = req.text().get();
    const int minutes = recipe.child("time").text().as_int();
    const cook_recipe::outcome cooked = cook_recipe::match(cs_main::xml_recipes, items, minutes);
    EXPECT_EQ(cooked.dish.substr(0, 5), dish) << "cooked from the recipe of " << dish;
    EXPECT_GT(cooked.quality, 19) << dish << " costs cooking skill";
}

TEST_F(CafeOrdersTest, EveryDishACustomerCanOrderCooksFromItsOwnRecipe) {
    ASSERT_FALSE(cs_main::recipescafe.empty());
    for (const std::string& dish : cs_main::recipescafe) expect_cooked_from_its_recipe(dish);
}

// The same for the home's dishes: no recipe of the document is hidden behind another that
// lists the same things.
TEST_F(CafeOrdersTest, EveryRecipeOfTheDocumentCooksIntoItsOwnDish) {
    int recipes = 0;
    for (const pugi::xml_node item : cs_main::xml_recipes.child("index").children("item")) {
        ++recipes;
        expect_cooked_from_its_recipe(item.child("uid").text().get());
    }
    EXPECT_GT(recipes, 10);
}

}  // namespace
}  // namespace game
