#include "game/town/cook_recipe.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace game {
namespace {

using cook_recipe::cook_array;

// One recipe per cookware, so that each case meets only the recipe it is about.
constexpr const char* kitchen = R"(<index>
  <item><uid>33011</uid><req>99801</req><req>32001</req><opt attr="10">32002</opt><time>10</time></item>
  <item><uid>33014</uid><req>99802</req><req>32003</req><time>10</time></item>
  <item><uid>33021</uid><req>99804</req><req>32001</req><req>32002</req><req>32003</req>
    <opt attr="10">32105</opt><time>10</time></item>
  <item><uid>33020</uid><req>99803</req><req>32003</req><time>0</time></item>
</index>)";

cook_array pan(std::initializer_list<const char*> values) {
    cook_array a;
    a.fill("0");
    std::size_t i = 0;
    for (const char* v : values) a[i++] = v;
    return a;
}

class CookRecipeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(doc.load_string(kitchen)); }
    pugi::xml_document doc;
};

TEST_F(CookRecipeTest, TheMeanQualityLosesMissingOptionsAndMinutesOffTheRecipe) {
    struct row {
        cook_array items;
        int minutes;
        const char* dish;
        int skill;
    } rows[] = {
        {pan({"99802", "32003/80"}), 13, "33014/74", 0},
        {pan({"99804", "32001", "32002", "32003/70"}), 10, "33021/80", 0},  // mean 90 - 10
        // An option that is there adds nothing; two ingredients are worth one skill point.
        {pan({"99801", "32001", "32002"}), 10, "33011/100", 1},
        {pan({"99801", "32001"}), 10, "33011/90", 0},
        {pan({"99803", "32003"}), 0, "33020/100", 1},
        // Milk is no ingredient: the pan holds the pan and the flour.
        {pan({"99801", "32001", "30007"}), 10, "33011/90", 0},
        {pan({"99802", "32003/200"}), 10, "33014/150", 1},
        {pan({"99802", "32003/5"}), 13, "33014/1", -1},
        // Anything the recipe does not list, the cookware too, spoils the dish.
        {pan({"99801", "32001", "31002"}), 10, "33001/10", -1},
        {pan({"99802", "32003", "31002"}), 10, "33002/10", -1},
        {pan({"99804", "32003"}), 10, "33001/10", -1},
        {pan({"99801", "32002"}), 10, "33001/10", -1},  // the flour is required
    };
    for (const row& r : rows) {
        const cook_recipe::outcome o = cook_recipe::match(doc, r.items, r.minutes);
        EXPECT_EQ(o.dish, r.dish) << r.items[0] << " " << r.items[1];
        EXPECT_EQ(cook_recipe::skill_change(o), r.skill) << r.dish;
    }
}

TEST_F(CookRecipeTest, EveryMatchingRecipeTakesItsTollAndTheLastNamesTheDish) {
    ASSERT_TRUE(doc.load_string(R"(<index>
      <item><uid>33011</uid><req>99801</req><req>32001</req><opt attr="10">32002</opt><time>10</time></item>
      <item><uid>33099</uid><req>99802</req><time>10</time></item>
      <item><uid>33012</uid><req>99801</req><req>32001</req><opt attr="5">32002</opt><opt>32003</opt>
        <time>12</time></item>
    </index>)"));
    EXPECT_EQ(cook_recipe::match(doc, pan({"99801", "32001"}), 10).dish, "33012/81");
    // Clamped after each recipe: the first one's ceiling is where the second one starts.
    EXPECT_EQ(cook_recipe::match(doc, pan({"99801", "32001/200"}), 10).dish, "33012/141");
}

TEST_F(CookRecipeTest, CookingUsesTheIngredientsUpAndLeavesThePan) {
    cook_array items =
        pan({"99801", "32201/90/5", "32202/80/1", "32203", "32001/80", "30007", "32204/70/0"});
    items[12] = "31002";
    cook_recipe::consume(items, "33011/90");
    EXPECT_EQ(
        items,
        (pan({"99801", "32201/90/4", "0", "32203/100/4", "0", "0", "0", "0", "0", "33011/90"})));
}

}  // namespace
}  // namespace game
