#pragma once
// The inventory screen on the manager's panel gui_inv: one kind at a time (the bag with the
// equipment, a furniture store, a cooking place, a counter, the bin, the house, a shop or a
// capsule machine), with one cell per shown slot, each a copy of an entry of the shared
// arrays. The interface opens it with f_inv_appear after setting gui_state, interact_spot and
// rack_id, and the close step removes the cells with f_inv_disappear. The bag operations the
// rest of the game calls live here too.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_gui_inv : public engine::component {
public:
    // Set in the scene
    std::shared_ptr<const engine::text_asset> gacha_index;  // the capsule prizes
    engine::ref<engine::object> gui_money, gui_inv_left, gui_inv_right, gui_inventory;
    engine::ref<engine::object> gui_shop, gui_gachapon, gui_hairstyle, gui_equipment;
    engine::ref<engine::object> gui_recycle, gui_sell, gui_table, gui_house;
    engine::template_ref pf_inv_cell, pf_shop_cell;
    engine::ref<engine::object> gui_cooking, gui_storage, gui_racka, gui_rackb, gui_fridge;
    engine::ref<engine::object> parent_left, parent_right;

    // The cell being dragged and the cell under the pointer, null when none.
    static inline engine::ref<engine::object> drag_cell;
    static inline engine::ref<engine::object> target_cell;

    // The bag
    // Places the item: the last stack of it with room, else the first empty slot. The slot, or
    // -1 when the bag is full (nothing written).
    static int f_find_empty(const std::string& item_id);
    // Empties the first slot holding exactly this value; true when one was emptied.
    static bool f_inv_delete(const std::string& item_id);
    // Whether any bag slot holds the item of that uid.
    static bool f_inv_find(const std::string& uid);
    // A prize of the capsule drawn from gacha_index; empty when it has none.
    std::optional<std::string> f_gacha_open(const std::string& id);
    // The capsule's prizes in document order.
    std::vector<std::string> prizes_of(const std::string& id) const;

    // The screen
    void f_inv_appear(const std::string& inv_kind);
    // Destroys every created cell and ends a running drag.
    void f_inv_disappear();

    // The hair salon, for the player ("hair_player") or the girlfriend ("hair_chara"): every
    // choice is previewed on the wearer at once, only buying writes the record.
    void f_hair_list();
    void f_hair_color(const std::string& hex_color);  // a colour name, as the looks know it
    void f_hair_load();
    void f_hair_next();
    void f_hair_prev();
    void f_hair_buy();
    std::vector<std::string> hair_array;  // the style uids in document order
    int hair_current = 0;
    std::string hcolor_current = "brown";
    int hair_price = 1000;    // 0 for the wearer's recorded style
    int hcolor_price = 1000;  // 0 for the wearer's recorded colour

private:
    engine::object* make_cell(engine::object* parent, engine::vec2 pos, bool large = false);
    engine::object* make_shop_cell(engine::object* parent, engine::vec2 pos);
    void hide_panels();
    void show_shop();
    void show_gachapon();
    void show_house();
    void show_bag_and_right(const std::string& inv_kind);
    void show_right(const std::string& inv_kind);
    void show_equipment(const std::string& inv_kind);
    void show_cooking(const std::string& inv_kind);
    void show_fridge(const std::string& inv_kind);

    engine::ref<engine::object> title_left, title_right;
    engine::ref<engine::object> shop_cell, inv_cell;
    bool warned_ = false;  // a missing template is logged once per opening
    engine::ref<engine::object> gui_col_active;
    bool hair_for_sale_ = true;  // false while the style on show has no price
};

}  // namespace game
