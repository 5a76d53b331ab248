/*
 * Assembles the JSON of an interface rig with a complete inventory panel and starts the game on it
 * for the item tests. Small builders make the titled panels and the house, inventory_panel joins
 * them under one cs_gui_inv, and items_rig puts the result in place of the plain panel of
 * full_rig_json. ItemsTest hands that text to RigTest through rig_text. A test then fills the
 * static records of cs_main, calls open, and reads back the cells or the message line.
 */
#pragma once
// The whole interface root with the inventory panel as the screen reads it: every panel with
// its title, the bin cell, the capsule cell, the house panel's 36 furniture and 20 bag cells,
// the sell counter's label and button, the cell templates and the two cell columns; the
// capsule prizes of the shared test content.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/world.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "game/items/cs_gui_inv.h"
#include "game/items/cs_inv_cell.h"
#include "tests/game/core/rig_fixture.h"

namespace game::testing {

// The extra children are pasted in directly after the title, so the text must be empty or begin
// with a comma, as the bin cell's ", {...}" does. The panel starts inactive.
inline std::string titled(const std::string& name, const std::string& more = "") {
    return R"({"name": ")" + name + R"(", "active": false, "children": [
        {"name": "gui_title", "components": [{"type": "text"}]})" +
           more + "]}";
}

// The backdrop comes first in the child list, which lets every cell after it begin with a comma.
inline std::string house_panel() {
    std::string cells;
    // The number in the name and the cell_ref are the same k, so pf_house_cell4 stands for house
    // slot 4.
    for (int k = 0; k < 36; ++k)
        cells += R"(, {"name": "pf_house_cell)" + std::to_string(k) +
                 R"(", "components": [{"type": "cs_inv_cell", "cell_ref": )" + std::to_string(k) +
                 R"(, "cell_slot": ["941", "942", "943", "944", "946"]}]})";
    // Bag numbers start at 0 again, so a cell_ref such as 3 occurs twice in this panel; only the
    // object's name tells a furniture cell from a bag cell.
    for (int k = 0; k < 20; ++k)
        cells += R"(, {"name": "pf_inv_cell)" + std::to_string(k) +
                 R"(", "components": [{"type": "cs_inv_cell", "cell_ref": )" + std::to_string(k) +
                 "}]}";
    return R"({"name": "gui_house", "active": false, "children": [{"name": "gui_backdrop"})" +
           cells + "]}";
}

inline std::string inventory_panel() {
    // The panel's references are written as full paths from gui_main, so renaming a child below
    // means changing its path here too.
    const std::string p = "gui_main/gui_inv/";
    // The raw string is closed and reopened wherever the prefix goes in. The gui_sell field points
    // to an object called gui_inv_sell, the one panel whose name differs from its field.
    return R"({"name": "gui_inv", "active": false, "components": [{"type": "cs_gui_inv",
      "gacha_index": "items/gacha_index", "gui_money": "gui_main/gui_tl/gui_money",
      "gui_inv_left": ")" +
           p + R"(gui_inv_left", "gui_inv_right": ")" + p + R"(gui_inv_right",
      "gui_inventory": ")" +
           p + R"(gui_inventory", "gui_shop": ")" + p + R"(gui_shop",
      "gui_gachapon": ")" +
           p + R"(gui_gachapon", "gui_hairstyle": ")" + p + R"(gui_hairstyle",
      "gui_equipment": ")" +
           p + R"(gui_equipment", "gui_recycle": ")" + p + R"(gui_recycle",
      "gui_sell": ")" +
           p + R"(gui_inv_sell", "gui_table": ")" + p + R"(gui_table",
      "gui_house": ")" +
           p + R"(gui_house", "pf_inv_cell": "items/pf_inv_cell",
      "pf_shop_cell": "items/pf_shop_cell", "gui_cooking": ")" +
           p + R"(gui_cooking",
      "gui_storage": ")" +
           p + R"(gui_storage", "gui_racka": ")" + p + R"(gui_racka",
      "gui_rackb": ")" +
           p + R"(gui_rackb", "gui_fridge": ")" + p + R"(gui_fridge",
      "parent_left": ")" +
           p + R"(parent_left", "parent_right": ")" + p + R"(parent_right"}],
     "children": [)" +
           titled("gui_inv_left") + "," + titled("gui_inv_right") + "," +
           R"({"name": "gui_inventory", "active": false},
              {"name": "gui_shop", "active": false},
              {"name": "gui_gachapon", "active": false, "children": [
                 {"name": "gacha_cell", "components": [{"type": "cs_shop_btn"}]},
                 {"name": "cell_price", "children": [{"name": "gui_text", "components": [{"type": "text"}]}]}]},
              {"name": "gui_hairstyle", "active": false},
              {"name": "gui_equipment", "active": false},)" +
           titled("gui_recycle", R"(, {"name": "pf_bin_cell", "components": [
                 {"type": "cs_inv_cell", "cell_slot": ["999"]}]})") +
           "," +
           titled("gui_inv_sell", R"(, {"name": "gui_sell_price", "components": [{"type": "text"}]},
                 {"name": "gui_sell_btn", "components": [{"type": "image"}]})") +
           "," + titled("gui_table") + "," + house_panel() + "," +
           R"({"name": "gui_cooking", "active": false, "children": [
                 {"name": "gui_cook_btn"},
                 {"name": "gui_legend", "children": [{"name": "gui_text", "components": [{"type": "text"}]}]}]},
              {"name": "gui_storage", "active": false},
              {"name": "gui_racka", "active": false},
              {"name": "gui_rackb", "active": false, "children": [{"name": "btn_sleep"}]},
              {"name": "gui_fridge", "active": false},
              {"name": "parent_left"}, {"name": "parent_right"}]})";
}

inline std::string items_rig() {
    std::string rig = full_rig_json;
    // The closing quote belongs to the search text, so a longer name such as gui_inv_left cannot
    // match.
    const std::string from = R"({"name": "gui_inv")";
    const std::size_t a = rig.find(from);
    // The search for the map starts at the inventory panel, so the map has to come later in the
    // rig. If either marker is absent, b is npos and the last substr throws std::out_of_range
    // instead of giving a broken rig.
    const std::size_t b = rig.find(R"({"name": "gui_map")", a);
    // The cut also removes the comma between the two panels, so one is put back before the map.
    return rig.substr(0, a) + inventory_panel() + ",\n    " + rig.substr(b);
}

class ItemsTest : public RigTest {
protected:
    // The pointer refers to the buffer of rig_, which is filled while the fixture is constructed,
    // before SetUp runs, and must not be changed while the pointer is in use.
    const char* rig_text() const override { return rig_.c_str(); }
    void SetUp() override {
        RigTest::SetUp();
        m = &start();
        inv = at("gui_inv").get<cs_gui_inv>();
        // Every bag slot gets the empty value "0" after the start, so tests count from an empty
        // bag.
        cs_main::storage.inventory.fill("0");
    }
    // Opens the screen as the interface does: the state, the panel, then the screen.
    void open(const std::string& kind) {
        // Closing first lets a test open one screen after another without leftover cells. It also
        // runs before the very first opening, so f_inv_disappear has to accept a panel that shows
        // nothing.
        inv->f_inv_disappear();
        // The "sellsq" screen shares the "sell" state: open("sellsq") sets gui_state to "sell" but
        // still passes "sellsq" to the panel. Other kinds use one word for both.
        cs_main::gui_state = kind == "sellsq" ? "sell" : kind;
        at("gui_inv").set_active(true);
        inv->f_inv_appear(kind);
        step_frames(1);  // the cells' first run
    }
    // Gives the cells in child order and leaves out tagged children that have no cs_inv_cell.
    std::vector<cs_inv_cell*> cells(const char* column) {
        std::vector<cs_inv_cell*> out;
        for (engine::object* o : at(std::string("gui_inv/") + column).children())
            if (o->tag == "tag_inv_cell")
                if (auto* c = o->get<cs_inv_cell>()) out.push_back(c);
        return out;
    }
    // Counts by tag alone, so it can exceed the size of cells() when a tagged child carries some
    // other component.
    std::size_t tagged(const char* column) {
        std::size_t n = 0;
        for (engine::object* o : at(std::string("gui_inv/") + column).children())
            n += o->tag == "tag_inv_cell";
        return n;
    }
    // A hidden message panel gives an empty string, so text left from an earlier message is not
    // taken for a new one.
    std::string line() {
        return shown("gui_mess") ? ui::text_of(&at("gui_mess/gui_mess_text")) : std::string();
    }
    static std::string text_of_key(const std::string& key) {
        return cs_main::index(cs_main::data_doc::message).find(key).child("text").text().get();
    }
    // The check for an empty line matters: an unknown key also yields empty text, and without it a
    // hidden message would match that key.
    bool said(const std::string& key) { return !line().empty() && line() == text_of_key(key); }
    // Hides the current message so that a later said() can only be answered by a new one.
    void quiet() { at("gui_mess").set_active(false); }

    std::string rig_ = items_rig();
    cs_main* m = nullptr;
    cs_gui_inv* inv = nullptr;
};

}  // namespace game::testing
