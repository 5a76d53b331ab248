/*
 * Tests the hair salon of the inventory screen: browsing styles, choosing colours, the price
 * label, the preview on the wearer and the purchase. The main fixture replaces the style document
 * with three entries and builds a small panel, then records a style, a colour and money as the
 * baseline for prices. A test opens the list first, which sets the position and colour from the
 * record, then browses, and buys last. The static state on cs_main decides who is the wearer and
 * holds both the money and the recorded looks. A last test uses the shipped panel to check its
 * button bindings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/resource/resources.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "game/items/cs_gui_inv.h"
#include "game/looks/cs_customize.h"
#include "game/registry.h"
#include "tests/game/items/items_fixture.h"

namespace game {
namespace {

// Three styles: two with icons in the content, the last without an icon or a price.
constexpr const char* salon_styles = R"(<index>
  <item><uid>long</uid><price>1500</price></item>
  <item><uid>ponytail</uid><price>2000</price></item>
  <item><uid>nohair</uid></item>
</index>)";

// A salon with its own panel and two wearer objects, one for the player and one for the
// girlfriend, so a test can tell which of them a preview touched.
class SalonTest : public testing::ItemsTest {
protected:
    // The base setup must run first, because the lines below already use the manager and the
    // inventory it provides.
    void SetUp() override {
        ItemsTest::SetUp();
        auto doc = std::make_shared<engine::text_asset>();
        doc->text = salon_styles;
        m->xml_hair = doc;
        // The colour entries are named c0 and c1, so only their label text ties them to "sand" and
        // "red". Their differing positions let the marker checks tell which one was matched.
        engine::object& panel = *(panel_ = &spawn(R"({"name": "salon", "children": [
            {"name": "gui_counter", "components": [{"type": "text"}]},
            {"name": "shop_cell", "components": [{"type": "image"}, {"type": "cs_shop_btn"}],
             "children": [{"name": "cell_price", "children": [
               {"name": "gui_text", "components": [{"type": "text"}]}]}]},
            {"name": "colors", "children": [
              {"name": "c0", "components": [{"type": "rect_transform", "anchored_position": [10, 0]}],
               "children": [{"name": "t", "components": [{"type": "text", "text": "sand"}]}]},
              {"name": "c1", "components": [{"type": "rect_transform", "anchored_position": [20, 5]}],
               "children": [{"name": "t", "components": [{"type": "text", "text": "red"}]}]},
              {"name": "gui_col_active", "components": [{"type": "rect_transform"}]}]}]})"));
        inv->gui_hairstyle = engine::ref<engine::object>(&panel);
        for (const char* name : {"salon_player", "salon_chara"}) {
            engine::object& o = spawn(std::string(R"({"name": ")") + name +
                                      R"(", "components": [{"type": "cs_customize"}]})");
            (name[6] == 'p' ? m->obj_player : m->obj_chara) = engine::ref<engine::object>(&o);
            (name[6] == 'p' ? player_ : chara_) = o.get<cs_customize>();
        }
        // Prices are measured against this record: keeping ponytail and sand costs nothing,
        // whatever the style's own price.
        cs_main::player.hair = "ponytail";
        cs_main::player.hcolor = "sand";
        cs_main::player.money = 10000;
        cs_main::gui_state = "hair_player";
    }
    engine::object* part(const char* path) { return panel_->find_child(path); }
    std::string text(const char* path) { return ui::text_of(part(path)); }
    std::string price() { return text("shop_cell/cell_price/gui_text"); }
    engine::vec2 marker() { return ui::anchored_position(part("colors/gui_col_active")); }
    cs_customize& shown(bool girl = false) { return girl ? *chara_ : *player_; }
    engine::image& icon() { return *part("shop_cell")->get<engine::image>(); }

    engine::object* panel_ = nullptr;
    cs_customize* player_ = nullptr;
    cs_customize* chara_ = nullptr;
};

TEST_F(SalonTest, OpensOnTheRecordedStyleAndColourForFree) {
    inv->f_hair_list();
    EXPECT_EQ(text("gui_counter"), "2/3");
    EXPECT_EQ(marker(), engine::vec2(10.0f, 0.0f));
    EXPECT_EQ(price(), "0 ¥");
    EXPECT_TRUE(icon().enabled());
    EXPECT_EQ(icon().sprite, "hair/hair_ponytail");
    // Buying with nothing changed must leave the money as it was.
    inv->f_hair_buy();
    EXPECT_EQ(cs_main::player.money, 10000);
}

TEST_F(SalonTest, PricesTheChangedStyleAndColourAgainstTheRecord) {
    struct row {
        bool prev;
        const char* colour;
        const char* label;
        engine::vec2 mark;
    } rows[] = {
        {false, "red", "1000 ¥", {20.0f, 5.0f}},
        {true, "sand", "1500 ¥", {10.0f, 0.0f}},
        {true, "red", "2500 ¥", {20.0f, 5.0f}},
    };
    for (const row& r : rows) {
        // Opening again goes back to the recorded style, so one step back reaches "long" in every
        // row that asks for it. Nothing is bought here, so the record stays the same.
        inv->f_hair_list();
        if (r.prev) inv->f_hair_prev();
        inv->f_hair_color(r.colour);
        EXPECT_EQ(price(), r.label) << r.colour;
        EXPECT_EQ(marker(), r.mark) << r.colour;
        EXPECT_EQ(shown().hair, r.prev ? "long" : "ponytail");
        EXPECT_EQ(shown().hcolor, r.colour);
    }
    inv->f_hair_color("sand");
    EXPECT_EQ(price(), "1500 ¥");  // back to the recorded colour: only the style costs
}

TEST_F(SalonTest, TheListStopsAtBothEnds) {
    inv->f_hair_list();
    inv->f_hair_prev();
    inv->f_hair_prev();
    EXPECT_EQ(text("gui_counter"), "1/3");
    // Four steps from the first of three entries go past the end. The index counts from zero, so
    // it rests at 2 while the counter reads 3/3.
    for (int i = 0; i < 4; ++i) inv->f_hair_next();
    EXPECT_EQ(text("gui_counter"), "3/3");
    EXPECT_EQ(inv->hair_current, 2);
}

TEST_F(SalonTest, ARecordedStyleMissingFromTheDocumentOpensOnTheFirstPreviewedAndPriced) {
    // No entry matches, so the list opens at the first. "long" differs from the recorded "gone"
    // and is charged at 1500, while the colour still matches and adds nothing.
    cs_main::player.hair = "gone";
    inv->f_hair_list();
    EXPECT_EQ(text("gui_counter"), "1/3");
    EXPECT_EQ(shown().hair, "long");
    EXPECT_EQ(price(), "1500 ¥");
}

TEST_F(SalonTest, BuyingForTheGirlfriendThePlayerPaysAndHerRecordChanges) {
    // gfref is the index into girls, so entry 3 is the record that is compared and later written.
    cs_main::player.gfref = 3;
    cs_main::girls[3].hair = "long";
    cs_main::girls[3].hcolor = "red";
    cs_main::gui_state = "hair_chara";
    inv->f_hair_list();
    EXPECT_EQ(price(), "0 ¥");
    inv->f_hair_next();
    inv->f_hair_color("sand");
    EXPECT_EQ(shown(true).hair, "ponytail");
    EXPECT_EQ(shown().hcolor, "brown");  // the player's looks stay untouched
    inv->f_hair_buy();
    // The step from long to ponytail costs 2000 and red to sand 1000. The money comes from the
    // player, though the looks change on her record.
    EXPECT_EQ(cs_main::player.money, 10000 - 3000);
    EXPECT_EQ(cs_main::girls[3].hair, "ponytail");
    EXPECT_EQ(cs_main::girls[3].hcolor, "sand");
    EXPECT_EQ(cs_main::player.hair, "ponytail");
    EXPECT_EQ(cs_main::player.hcolor, "sand");
    // Paying updates the record, so the shown look now equals it and the price drops to zero. That
    // is what keeps a second purchase from charging again.
    EXPECT_EQ(price(), "0 ¥");
    inv->f_hair_buy();
    EXPECT_EQ(cs_main::player.money, 7000);  // nothing left to pay for
}

TEST_F(SalonTest, WithoutEnoughMoneyNothingIsPaidOrWritten) {
    // One short of the 2500 that long (1500) and red (1000) cost together, so this checks the edge
    // of the comparison.
    cs_main::player.money = 2499;
    inv->f_hair_list();
    inv->f_hair_prev();
    inv->f_hair_color("red");
    inv->f_hair_buy();
    EXPECT_TRUE(said("nomoney"));
    EXPECT_EQ(cs_main::player.money, 2499);
    EXPECT_EQ(cs_main::player.hair, "ponytail");
    EXPECT_EQ(cs_main::player.hcolor, "sand");
    EXPECT_EQ(shown().hair, "long");  // the preview stays until the salon closes
}

TEST_F(SalonTest, AStyleWithoutPriceIsNotForSaleButItsColourIs) {
    inv->f_hair_list();
    inv->f_hair_next();
    EXPECT_FALSE(icon().enabled());
    EXPECT_EQ(shown().hair, "ponytail");  // no preview of a style that cannot be bought
    EXPECT_EQ(price(), "0 ¥");
    inv->f_hair_color("red");
    EXPECT_EQ(price(), "1000 ¥");
    // Only the colour is written and paid for: 10000 - 1000 = 9000. The recorded style must not
    // become "nohair" although the list stands on it.
    inv->f_hair_buy();
    EXPECT_EQ(cs_main::player.money, 9000);
    EXPECT_EQ(cs_main::player.hair, "ponytail");
    EXPECT_EQ(cs_main::player.hcolor, "red");
}

TEST_F(SalonTest, TheGirlfriendsSalonNeedsAPartnerAndAWearerObjectOnlyForThePreview) {
    cs_main::gui_state = "hair_chara";
    // A gfref of 0 means no partner: opening leaves the style list empty, and choosing a colour or
    // buying afterwards must do nothing.
    cs_main::player.gfref = 0;
    inv->f_hair_list();
    inv->f_hair_color("red");
    inv->f_hair_buy();
    EXPECT_TRUE(inv->hair_array.empty());
    EXPECT_EQ(cs_main::player.money, 10000);

    cs_main::player.gfref = 2;
    cs_main::girls[2].hair = "long";
    cs_main::girls[2].hcolor = "red";
    // With no object to preview on, the purchase must still work from the records alone: long to
    // ponytail takes 2000 and leaves 8000.
    m->obj_chara = {};
    inv->f_hair_list();
    inv->f_hair_next();
    inv->f_hair_buy();
    EXPECT_EQ(cs_main::player.money, 8000);
    EXPECT_EQ(cs_main::girls[2].hair, "ponytail");
}

// Runs on the game's own content instead of the test fixtures, and builds on the plain world test
// so that no small test panel stands in the way.
class SalonContentTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        use_content("content");
    }
};

// The shipped panel: a button for each colour the looks know, bound to the salon.
TEST_F(SalonContentTest, TheColourButtonsChooseTheirColourAndMoveTheMarker) {
    const engine::object* t = engine::resources::load_template("templates/rig/gui_main");
    ASSERT_NE(t, nullptr);
    engine::object& rig = *w().instantiate(*t);
    step_frames(1);
    auto* inv = rig.find_child("gui_inv")->get<cs_gui_inv>();
    engine::object* colours = inv->gui_hairstyle->find_child("colors");
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->children().size(), 17u);  // 16 colours and the marker
    // The recorded colour has to differ from red, or the click would give a price of 0 instead of
    // 1000.
    cs_main::player.hcolor = "sand";
    cs_main::gui_state = "hair_player";
    rig.find_child("gui_inv")->set_active(true);
    inv->f_inv_appear("hair_player");
    engine::object* red = colours->find_child("btn_red");
    ASSERT_NE(red, nullptr);
    // Clicking goes through the handler bound in the shipped template, so a missing or wrongly
    // bound button fails here, which a direct call to f_hair_color would not show.
    red->get<engine::button>()->click();
    EXPECT_EQ(inv->hcolor_current, "red");
    EXPECT_EQ(inv->hcolor_price, 1000);
    EXPECT_EQ(ui::anchored_position(colours->find_child("gui_col_active")),
              ui::anchored_position(red));
}

}  // namespace
}  // namespace game
