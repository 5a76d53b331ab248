/*
 * Tests the inventory screen: the rules for placing, finding and deleting items in the bag, the
 * capsule draw, and what each kind of screen shows. The bag rules are static functions over
 * cs_main::storage and need no open panel. The screen tests fill the static storage, equipment or
 * shop state first and then open a kind, because the cells take their values when it opens. Many
 * of them run through tables of kinds on one interface, so they also check that opening a kind
 * clears away the one before.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/ui/rect_transform.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "game/items/cs_gui_inv.h"
#include "game/items/cs_inv_cell.h"
#include "game/items/cs_shop.h"
#include "game/items/cs_shop_btn.h"
#include "game/town/cs_cafe.h"
#include "tests/game/items/items_fixture.h"

namespace game {
namespace {

using testing::ItemsTest;
using bag = std::array<std::string, 20>;

class CsGuiInvTest : public ItemsTest {};

// Builds a full bag of 20 slots: each slot gets rest, then the listed ones are overwritten. "0"
// marks an empty slot, so the default is an empty bag, and passing an item as rest gives a bag
// without free slots.
bag with(std::initializer_list<std::pair<int, const char*>> slots, const char* rest = "0") {
    bag b;
    b.fill(rest);
    for (auto [i, v] : slots) b[static_cast<std::size_t>(i)] = v;
    return b;
}

TEST_F(CsGuiInvTest, PlacingPrefersTheLastStackWithRoomThenTheFirstEmptySlot) {
    struct row {
        bag before;
        const char* item;
        int slot;
        const char* written;
    } rows[] = {
        {with({{4, "91001/0/98"}}), "91001", 4, "91001/0/99"},
        {with({{0, "91001/0/99"}}), "91001", 1, "91001"},
        {with({{7, "91001/0/40"}}, "60005"), "91001", 7, "91001/0/41"},  // full bag, room left
        {with({{2, "91001/0/3"}, {9, "91001/0/5"}}), "91001", 9, "91001/0/6"},
        {with({{3, "91001"}}), "91001", 3, "91001/0/2"},
        {with({{0, "90900/0/1"}}), "90900/0/1", 1, "90900/0/1"},  // a value with fields
        {with({{0, "60005"}}), "60005", 1, "60005"},              // only category 910 stacks
        {with({{5, "91001/0/150"}}), "91001", 0, "91001"},        // a damaged count is full
        {with({}, "60005"), "91001", -1, nullptr},
    };
    for (const row& r : rows) {
        cs_main::storage.inventory = r.before;
        EXPECT_EQ(cs_gui_inv::f_find_empty(r.item), r.slot) << r.item;
        // Comparing the whole bag also shows that no other slot was touched. For -1 there is no
        // written value, so the bag must be unchanged.
        bag expected = r.before;
        if (r.written) expected[static_cast<std::size_t>(r.slot)] = r.written;
        EXPECT_EQ(cs_main::storage.inventory, expected) << r.item << " into " << r.slot;
    }
}

TEST_F(CsGuiInvTest, DeletingNeedsTheWholeValueWhileFindingReadsTheUid) {
    cs_main::storage.inventory = with({{2, "91001/0/5"}, {6, "90102"}, {8, "90102"}});
    // The stored "91001/0/5" is not equal to the bare uid, so deletion refuses it, while the
    // search reads only the part before the slash and finds it.
    EXPECT_FALSE(cs_gui_inv::f_inv_delete("91001"));
    EXPECT_TRUE(cs_gui_inv::f_inv_find("91001"));
    // Of the two equal values only the first, in slot 6, is removed; slot 8 keeps its item.
    EXPECT_TRUE(cs_gui_inv::f_inv_delete("90102"));
    EXPECT_EQ(cs_main::storage.inventory, with({{2, "91001/0/5"}, {8, "90102"}}));
}

TEST_F(CsGuiInvTest, ACapsuleDrawsEachOfItsPrizesAndNothingWithoutThem) {
    std::set<std::string> drawn;
    // If the nine prizes are equally likely, 200 draws miss a given one with a chance of
    // (8/9)^200, about 6 in 10^11, so the count is stable in practice. A draw without a result
    // would add "none" and make it ten.
    for (int i = 0; i < 200; ++i) drawn.insert(inv->f_gacha_open("92002").value_or("none"));
    EXPECT_EQ(drawn.size(), 9u);  // the ninth prize is drawn too, though only eight preview
    EXPECT_TRUE(drawn.count("91203"));
    EXPECT_FALSE(inv->f_gacha_open("92999").has_value());
    // Quote and bracket characters in a uid must end in no prize, just like an unknown uid.
    EXPECT_FALSE(inv->f_gacha_open("92']").has_value());
}

// Every panel of the inventory that a kind may show.
const std::vector<const char*> panels{
    "gui_inv_right", "gui_inventory", "gui_shop",     "gui_gachapon", "gui_hairstyle",
    "gui_equipment", "gui_recycle",   "gui_inv_sell", "gui_table",    "gui_house",
    "gui_cooking",   "gui_storage",   "gui_racka",    "gui_rackb",    "gui_fridge"};

// What one kind of screen is expected to show. An empty title means that the title is not checked,
// not that it must be empty.
struct kind_row {
    const char* kind;
    std::vector<const char*> shown;  // panels under gui_inv besides the left panel
    const char* title_left;
    const char* title_right;  // the right title, or the panel title "panel:text"
    std::size_t left, right;  // cells created in each column
};

TEST_F(CsGuiInvTest, EveryKindShowsItsPanelsTitlesAndCells) {
    cs_main::rack_id = 7;
    const kind_row rows[] = {
        {"inv_player", {"gui_inventory", "gui_equipment"}, "INVENTORY", "", 20, 12},
        {"inv_chara", {"gui_inventory", "gui_equipment"}, "INVENTORY", "", 20, 12},
        {"wardrobe",
         {"gui_inventory", "gui_inv_right", "gui_storage"},
         "INVENTORY",
         "WARDROBE",
         20,
         20},
        {"bed", {"gui_inventory", "gui_inv_right", "gui_rackb"}, "INVENTORY", "BED", 20, 5},
        {"rackb", {"gui_inventory", "gui_inv_right", "gui_rackb"}, "INVENTORY", "RACK", 20, 5},
        {"racka", {"gui_inventory", "gui_inv_right", "gui_racka"}, "INVENTORY", "RACK", 20, 12},
        {"emastand",
         {"gui_inventory", "gui_inv_right", "gui_racka"},
         "INVENTORY",
         "EMA STAND",
         20,
         12},
        {"fridge", {"gui_inventory", "gui_inv_right", "gui_fridge"}, "INVENTORY", "FRIDGE", 20, 10},
        {"rackc", {"gui_inventory", "gui_inv_right", "gui_fridge"}, "INVENTORY", "RACK", 20, 10},
        {"cooking",
         {"gui_inventory", "gui_inv_right", "gui_cooking"},
         "INVENTORY",
         "COOKING",
         20,
         9},
        {"cafecook",
         {"gui_inventory", "gui_inv_right", "gui_cooking"},
         "INVENTORY",
         "COOKING",
         20,
         9},
        {"table", {"gui_inventory", "gui_table"}, "INVENTORY", "gui_table:TABLE", 20, 1},
        {"sell", {"gui_inventory", "gui_inv_sell"}, "INVENTORY", "gui_inv_sell:SELL", 20, 1},
        {"sellsq", {"gui_inventory", "gui_inv_sell"}, "INVENTORY", "gui_inv_sell:SELL", 20, 1},
        {"recycle",
         {"gui_inventory", "gui_recycle"},
         "INVENTORY",
         "gui_recycle:RECYCLE BIN",
         20,
         0},
        {"house", {"gui_house"}, "", "", 0, 0},
        {"shop", {"gui_shop"}, "CANDY SHOP", "", 2, 0},
        {"gachapon", {"gui_gachapon"}, "CANDY SHOP", "", 2, 0},
        {"gachapon1", {"gui_gachapon"}, "CANDY SHOP", "", 2, 0},
        {"hair_player", {"gui_hairstyle"}, "HAIR SALON", "", 0, 0},
        {"hair_chara", {"gui_hairstyle"}, "HAIR SALON", "", 0, 0},
        {"bogus", {"gui_inventory"}, "INVENTORY", "", 20, 0},
    };
    // Both "0" and the empty string count as no goods, so the shop kind gets two cells. The
    // capsule kinds read the first entry as their capsule, and their two left cells are its
    // prizes.
    engine::object& spot = spawn(R"({"name": "trigger_shop", "components": [{"type": "cs_shop",
        "shop_name": "candy", "shop_array": ["92001", "0", "", "60005", "0", "0", "0", "0", "0", "0"]}]})");
    cs_main::interact_spot = engine::ref<engine::object>(&spot);
    cs_main::player.gfref = 2;
    // All kinds open in turn on the same interface, so panels and cells left over from the
    // previous row would fail the next one.
    for (const kind_row& r : rows) {
        open(r.kind);
        for (const char* p : panels) {
            const bool want = std::find_if(r.shown.begin(), r.shown.end(), [&](const char* s) {
                                  return std::string(s) == p;
                              }) != r.shown.end();
            // Every listed panel is checked, so one that is wrongly visible fails as well as one
            // that is missing.
            EXPECT_EQ(shown(std::string("gui_inv/") + p), want) << r.kind << " " << p;
        }
        EXPECT_EQ(shown("gui_inv/gui_inv_left"), std::string(r.kind) != "house") << r.kind;
        EXPECT_TRUE(shown("gui_tl/gui_money")) << r.kind;
        if (*r.title_left) {
            EXPECT_EQ(ui::text_of(&at("gui_inv/gui_inv_left/gui_title")), r.title_left) << r.kind;
        }
        const std::string right = r.title_right;
        // "gui_table:TABLE" splits into the panel that carries the title and the text expected
        // there. Without a colon the title belongs to the shared right panel.
        if (const std::size_t colon = right.find(':'); colon != std::string::npos) {
            EXPECT_EQ(ui::text_of(&at("gui_inv/" + right.substr(0, colon) + "/gui_title")),
                      right.substr(colon + 1))
                << r.kind;
        } else if (!right.empty()) {
            EXPECT_EQ(ui::text_of(&at("gui_inv/gui_inv_right/gui_title")), right) << r.kind;
        }
        EXPECT_EQ(tagged("parent_left"), r.left) << r.kind;
        EXPECT_EQ(tagged("parent_right"), r.right) << r.kind;
        // Blanks the title so that an old one cannot satisfy the next row: rackb and racka both
        // expect "RACK" one after the other.
        ui::set_text(&at("gui_inv/gui_inv_right/gui_title"), "");
    }
    inv->f_inv_disappear();
    EXPECT_TRUE(w().find_all_with_tag("tag_inv_cell").empty());
}

TEST_F(CsGuiInvTest, CellsTakeTheirPositionsValuesAndSlots) {
    for (int k = 0; k < 20; ++k) {
        // The last digit repeats after ten slots, but bag and wardrobe use different prefixes, so
        // a cell that reads from the wrong side is noticed.
        cs_main::storage.inventory[static_cast<std::size_t>(k)] = "6000" + std::to_string(k % 10);
        cs_main::storage.racks[0].items[static_cast<std::size_t>(k)] =
            "5000" + std::to_string(k % 10);
    }
    open("wardrobe");
    const auto left = cells("parent_left");
    const auto right = cells("parent_right");
    ASSERT_EQ(left.size(), 20u);
    ASSERT_EQ(right.size(), 20u);
    for (int k = 0; k < 20; ++k) {
        const cs_inv_cell& b = *left[static_cast<std::size_t>(k)];
        // Four columns, 192 apart across and 176 apart down, filled row by row. For k = 5, column
        // 1 and row 1 give (384, -384).
        const engine::vec2 at_bag{192.0f + 192.0f * (k % 4), -208.0f - 176.0f * (k / 4)};
        EXPECT_EQ(ui::anchored_position(&b.owner()), at_bag) << k;
        EXPECT_EQ(b.info_pos, at_bag) << k;
        EXPECT_EQ(b.cell_ref, k);
        EXPECT_EQ(b.cell_value, cs_main::storage.inventory[static_cast<std::size_t>(k)]);
        EXPECT_EQ(b.cell_slot, std::vector<std::string>{"0"});
        const cs_inv_cell& w = *right[static_cast<std::size_t>(k)];
        // The wardrobe grid has the same spacing but starts at x = 258, and it reads rack 0.
        EXPECT_EQ(ui::anchored_position(&w.owner()),
                  engine::vec2(258.0f + 192.0f * (k % 4), -208.0f - 176.0f * (k / 4)));
        EXPECT_EQ(w.cell_value, cs_main::storage.racks[0].items[static_cast<std::size_t>(k)]);
        EXPECT_EQ(w.cell_slot, std::vector<std::string>{"996"});
    }
    // Set before opening, since the counter cell takes its value when it is created.
    cs_main::sell_array[0] = "93011";
    open("sell");
    const cs_inv_cell& counter = *cells("parent_right").at(0);
    EXPECT_EQ(counter.owner().name, "pf_sell_cell");
    EXPECT_EQ(counter.cell_value, "93011");
    EXPECT_EQ(counter.cell_slot, (std::vector<std::string>{"93011", "93012"}));
    EXPECT_EQ(ui::anchored_position(&counter.owner()), engine::vec2(546, -460));
    EXPECT_EQ(counter.owner().get<engine::rect_transform>()->size_delta, engine::vec2(256.0f));
    EXPECT_EQ(counter.owner().find_child("cell_img")->get<engine::rect_transform>()->size_delta,
              engine::vec2(256.0f));
    open("sellsq");
    // Both selling kinds share the counter cell, but the accepted categories depend on the kind.
    EXPECT_EQ(cells("parent_right").at(0)->cell_slot, std::vector<std::string>{"910"});
}

TEST_F(CsGuiInvTest, TheRightSideGridsFollowTheirRacks) {
    // index is the order in which cells are created, ref the slot they stand for, and the two can
    // differ: the bed's first cell is slot 1 and its large last cell is slot 0. Positions and
    // sizes belong to the cell, so mixing up the two numbers would show an item in the wrong
    // place.
    struct row {
        const char* kind;
        int index;  // among the right column's cells
        engine::vec2 pos;
        int ref;
        const char* slot;
        bool large;
    } rows[] = {
        {"cooking", 0, {546, -288}, 0, "998", true},   {"cooking", 8, {834, -736}, 8, "300", false},
        {"fridge", 0, {546, -288}, 0, "995", true},    {"fridge", 9, {738, -912}, 9, "995", false},
        {"rackc", 4, {354, -736}, 4, "995", false},    {"racka", 11, {834, -736}, 11, "995", false},
        {"emastand", 5, {450, -560}, 5, "905", false}, {"rackb", 3, {834, -384}, 3, "995", false},
        {"rackb", 4, {546, -640}, 4, "300", true},     {"bed", 0, {258, -384}, 1, "300", false},
        {"bed", 4, {546, -640}, 0, "945", true},       {"table", 0, {546, -460}, 0, "995", true},
    };
    // The rack kinds here read the rack chosen by rack_id, so rack 9 is filled with values that
    // name their slot: slot 4 holds "30004".
    cs_main::rack_id = 9;
    for (int k = 0; k < 20; ++k) {
        cs_main::storage.racks[9].items[static_cast<std::size_t>(k)] =
            "3000" + std::to_string(k % 10);
    }
    // The table reads rack 2 and the stand reads storage.ema, whatever rack_id says. Their values
    // differ from what rack 9 holds in the same slots, so a read from the wrong source fails.
    cs_main::storage.racks[2].items[0] = "30004";
    cs_main::storage.ema[5] = "90505";
    for (const row& r : rows) {
        open(r.kind);
        const auto right = cells("parent_right");
        ASSERT_GT(right.size(), static_cast<std::size_t>(r.index)) << r.kind;
        const cs_inv_cell& c = *right[static_cast<std::size_t>(r.index)];
        EXPECT_EQ(ui::anchored_position(&c.owner()), r.pos) << r.kind << " " << r.index;
        EXPECT_EQ(c.cell_ref, r.ref) << r.kind;
        EXPECT_EQ(c.cell_slot.at(0), r.slot) << r.kind;
        // Compares two truth values: the cell is 256 wide exactly when the row calls it large.
        EXPECT_EQ(c.owner().get<engine::rect_transform>()->size_delta.x == 256.0f, r.large)
            << r.kind << " " << r.index;
        const std::string kind = r.kind;
        const std::string expected =
            kind == "emastand" ? cs_main::storage.ema[5]
            : kind == "table"  ? cs_main::storage.racks[2].items[0]
                               : cs_main::storage.racks[9].items[static_cast<std::size_t>(r.ref)];
        EXPECT_EQ(c.cell_value, expected) << r.kind;
    }
    // The last row opened the bed, so its sleep button is still visible. The rack kind uses the
    // same panel and has to hide the button again.
    EXPECT_TRUE(shown("gui_inv/gui_rackb/btn_sleep"));
    open("rackb");
    EXPECT_FALSE(shown("gui_inv/gui_rackb/btn_sleep"));
    open("cooking");
    EXPECT_EQ(ui::text_of(&at("gui_inv/gui_cooking/gui_legend/gui_text")),
              "<color='yellow'>stamina : -1</color>");
    // A marker text: the cafe kind shares the cooking panel but must leave the legend as it finds
    // it.
    ui::set_text(&at("gui_inv/gui_cooking/gui_legend/gui_text"), "kept");
    // The cafe kind takes its cells from this static array. Slot 3 of rack 9 holds "30003", so
    // reading the rack would give another value.
    cs_cafe::cafecook_array[3] = "32001";
    open("cafecook");
    EXPECT_EQ(ui::text_of(&at("gui_inv/gui_cooking/gui_legend/gui_text")), "kept");
    EXPECT_EQ(cells("parent_right").at(3)->cell_value, "32001");
}

TEST_F(CsGuiInvTest, TheEquipmentScreenLocksWhatItCannotGiveUp) {
    struct row {
        bool mobile;
        std::size_t cells;
        std::map<int, int> locks;  // slot -> cell_lock
    } rows[] = {
        {false, 12, {{0, 2}, {1, 2}, {4, 0}, {5, 0}, {8, 0}}},
        {true, 10, {{4, 2}, {5, 2}, {8, 0}}},
    };
    cs_main::player.equip[5] = "60005";
    for (const row& r : rows) {
        cs_main::mobile = r.mobile;
        open("inv_player");
        const auto right = cells("parent_right");
        EXPECT_EQ(right.size(), r.cells);
        for (const cs_inv_cell* c : right) {
            // The cell's own slot number is used for the lookup, because the order of the cells
            // does not follow the order of the slots.
            EXPECT_EQ(c->cell_value, cs_main::player.equip[static_cast<std::size_t>(c->cell_ref)]);
            if (auto it = r.locks.find(c->cell_ref); it != r.locks.end()) {
                EXPECT_EQ(c->cell_lock, it->second) << c->cell_ref << " mobile " << r.mobile;
            }
            if (!r.mobile) continue;
            EXPECT_NE(c->cell_ref, 0);
            EXPECT_NE(c->cell_ref, 1);
        }
    }
    // mobile is static and the loop leaves it true. The indices and positions below belong to the
    // layout with twelve cells.
    cs_main::mobile = false;
    open("inv_player");
    const auto right = cells("parent_right");
    EXPECT_EQ(right[0]->cell_slot, (std::vector<std::string>{"500", "510", "520", "910"}));
    EXPECT_EQ(ui::anchored_position(&right[0]->owner()), engine::vec2(144, -136));
    EXPECT_EQ(right[10]->cell_slot.at(0), "551");
    EXPECT_EQ(ui::anchored_position(&right[10]->owner()), engine::vec2(880, -296));
    cs_main::player.gfref = 8;  // the pillow partner has no equipment
    open("inv_chara");
    EXPECT_TRUE(cells("parent_right").empty());
    cs_main::player.gfref = 3;
    cs_main::girls[3].equip[4] = "80002";
    open("inv_chara");
    // The eighth cell created stands for equipment slot 4, so its value shows both the girl chosen
    // by gfref and the mapping from cell to slot.
    EXPECT_EQ(cells("parent_right").at(7)->cell_value, "80002");
}

TEST_F(CsGuiInvTest, ShopsAndCapsuleMachinesPriceAndPreview) {
    // Goods in slots 0 and 3 with a gap between them. The shop grid is two wide, 384 across and
    // 176 down, so slot 3 lands at (288 + 384, -208 - 176) = (672, -384); closing the gap would
    // put it elsewhere.
    engine::object& spot = spawn(R"({"name": "trigger_shop", "components": [{"type": "cs_shop",
        "shop_name": "nameless", "shop_array": ["60005", "0", "0", "50003", "0", "0", "0", "0", "0", "0"]}]})");
    cs_main::interact_spot = engine::ref<engine::object>(&spot);
    open("shop");
    // This shop's title is just its name in upper case, while "candy" is shown as "CANDY SHOP".
    EXPECT_EQ(ui::text_of(&at("gui_inv/gui_inv_left/gui_title")), "NAMELESS");
    auto shop_cells = at("gui_inv/parent_left").children();
    ASSERT_EQ(shop_cells.size(), 2u);
    EXPECT_EQ(ui::anchored_position(shop_cells[0]), engine::vec2(288, -208));
    EXPECT_EQ(ui::anchored_position(shop_cells[1]), engine::vec2(672, -384));
    EXPECT_EQ(shop_cells[1]->get<cs_shop_btn>()->cell_price, 400);
    EXPECT_EQ(ui::text_of(shop_cells[1]->find_child("cell_price/gui_text")), "400 ¥");
    // With this value the goods in the shop are priced at 0. The test does not set it back, and
    // the capsule machine below is still expected to ask 500.
    cs_main::vr = 5;
    open("shop");
    EXPECT_EQ(
        ui::text_of(at("gui_inv/parent_left").children()[0]->find_child("cell_price/gui_text")),
        "0 ¥");
    // Changed on the live component, so opening has to read the shop's array again instead of
    // reusing earlier cells.
    spot.get<cs_shop>()->shop_array[0] = "92002";
    open("gachapon");
    EXPECT_EQ(ui::text_of(&at("gui_inv/gui_gachapon/cell_price/gui_text")), "500 ¥");
    EXPECT_EQ(at("gui_inv/gui_gachapon/gacha_cell").get<cs_shop_btn>()->cell_value, "92002");
    const auto previews = cells("parent_left");
    ASSERT_EQ(previews.size(), 8u);  // nine prizes, eight places
    EXPECT_EQ(previews[7]->cell_value, "90202");
    EXPECT_EQ(previews[7]->cell_lock, -1);
    // The previews use the bag's grid of four columns: index 5 is column 1, row 1, so (192 + 192,
    // -208 - 176). Their lock of -1 sets them apart from the cells of the other screens.
    EXPECT_EQ(ui::anchored_position(&previews[5]->owner()), engine::vec2(384, -384));
    // An unknown capsule must leave no previews behind and set the price back to 0, not keep the
    // 500 of the previous one.
    spot.get<cs_shop>()->shop_array[0] = "92999";
    open("gachapon1");
    EXPECT_TRUE(cells("parent_left").empty());
    EXPECT_EQ(ui::text_of(&at("gui_inv/gui_gachapon/cell_price/gui_text")), "0 ¥");
}

TEST_F(CsGuiInvTest, TheHouseRefreshesItsOwnCellsAndLocksAfterTwoPlaceFurniture) {
    // Furniture from category 944 also takes the following place, so slot 7 locks slot 8. The item
    // in slot 3 is from another category and leaves slot 4 free.
    cs_main::storage.house[7] = "94401";
    cs_main::storage.house[3] = "94101";
    cs_main::storage.inventory[2] = "60005";
    open("house");
    // The house cells are part of the panel and do not carry the tag of created cells, so the
    // cleanup by tag passes them by.
    EXPECT_TRUE(w().find_all_with_tag("tag_inv_cell").empty());
    auto house_cell = [&](int k) {
        return at("gui_inv/gui_house/pf_house_cell" + std::to_string(k)).get<cs_inv_cell>();
    };
    EXPECT_EQ(house_cell(3)->cell_value, "94101");
    EXPECT_EQ(at("gui_inv/gui_house/pf_inv_cell2").get<cs_inv_cell>()->cell_value, "60005");
    EXPECT_EQ(house_cell(8)->cell_lock, 1);
    EXPECT_EQ(house_cell(4)->cell_lock, 0);
    cs_main::storage.house[7] = "0";
    // The lock has to be worked out again on the cells already on screen, without opening the
    // house a second time.
    m->f_house_lock();
    EXPECT_EQ(house_cell(8)->cell_lock, 0);
    inv->f_inv_disappear();
    EXPECT_NE(w().find("pf_house_cell8"), nullptr);  // the panel's own cells stay
}

}  // namespace
}  // namespace game
