/*
 * Ties text names to the members of the inventory, shop and display spot components, so that
 * content can fill fields and call methods by name. The text is what content refers to: a C++
 * member may be renamed if its text stays, but changing the text cuts off content that uses the
 * old one.
 */
#include "game/registry.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_fields.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"
#include "game/core/cs_main.h"
#include "game/items/cs_gui_inv.h"
#include "game/items/cs_inv_cell.h"
#include "game/items/cs_shop.h"
#include "game/items/cs_shop_btn.h"
#include "game/items/cs_spawn_top.h"

namespace game {

// The content names of the inventory and its cells.
void register_items(engine::type_registry& r) {
    // Display spots copy this template to make cooked food takeable; while it is empty they log a
    // warning and only show the food.
    r.extend<cs_main>("cs_main").field("pf_item_obtain", &cs_main::pf_item_obtain);
    r.add<cs_inv_cell>("cs_inv_cell")
        .field("info_pos", &cs_inv_cell::info_pos)
        .field("cell_slot", &cs_inv_cell::cell_slot)
        .field("cell_ref", &cs_inv_cell::cell_ref)
        .field("cell_value", &cs_inv_cell::cell_value)
        .field("cell_lock", &cs_inv_cell::cell_lock)
        .field("remember_pos", &cs_inv_cell::remember_pos);
    r.add<cs_gui_inv>("cs_gui_inv")
        .field("gacha_index", &cs_gui_inv::gacha_index)
        .field("gui_money", &cs_gui_inv::gui_money)
        .field("gui_inv_left", &cs_gui_inv::gui_inv_left)
        .field("gui_inv_right", &cs_gui_inv::gui_inv_right)
        .field("gui_inventory", &cs_gui_inv::gui_inventory)
        .field("gui_shop", &cs_gui_inv::gui_shop)
        .field("gui_gachapon", &cs_gui_inv::gui_gachapon)
        .field("gui_hairstyle", &cs_gui_inv::gui_hairstyle)
        .field("gui_equipment", &cs_gui_inv::gui_equipment)
        .field("gui_recycle", &cs_gui_inv::gui_recycle)
        .field("gui_sell", &cs_gui_inv::gui_sell)
        .field("gui_table", &cs_gui_inv::gui_table)
        .field("gui_house", &cs_gui_inv::gui_house)
        .field("pf_inv_cell", &cs_gui_inv::pf_inv_cell)
        .field("pf_shop_cell", &cs_gui_inv::pf_shop_cell)
        .field("gui_cooking", &cs_gui_inv::gui_cooking)
        .field("gui_storage", &cs_gui_inv::gui_storage)
        .field("gui_racka", &cs_gui_inv::gui_racka)
        .field("gui_rackb", &cs_gui_inv::gui_rackb)
        .field("gui_fridge", &cs_gui_inv::gui_fridge)
        .field("parent_left", &cs_gui_inv::parent_left)
        .field("parent_right", &cs_gui_inv::parent_right)
        .method("f_hair_color", &cs_gui_inv::f_hair_color)
        .method("f_hair_next", &cs_gui_inv::f_hair_next)
        .method("f_hair_prev", &cs_gui_inv::f_hair_prev)
        .method("f_hair_buy", &cs_gui_inv::f_hair_buy);
    // Content that sets neither field gets a shop called "SHOP" with ten empty places.
    r.add<cs_shop>("cs_shop")
        .field("shop_name", &cs_shop::shop_name)
        .field("shop_array", &cs_shop::shop_array);
    // The bound methods take no arguments and return nothing. f_set_sprite needs an id and
    // f_btn_reset is a routine, so both are left to code. Binding f_simple_btn gives a cell that
    // flashes without buying.
    r.add<cs_shop_btn>("cs_shop_btn")
        .field("cell_value", &cs_shop_btn::cell_value)
        .field("cell_price", &cs_shop_btn::cell_price)
        .field("info_pos", &cs_shop_btn::info_pos)
        .method("f_btn", &cs_shop_btn::f_btn)
        .method("f_gacha_btn", &cs_shop_btn::f_gacha_btn)
        .method("f_simple_btn", &cs_shop_btn::f_simple_btn)
        .method("f_item_info", &cs_shop_btn::f_item_info);
    // These three pick the slot and are read when on_start runs, so they must be set by then. An
    // empty array_ref matches no array and shows nothing. For spots directly under house
    // furniture, place() overwrites rack_id with the furniture's house slot.
    r.add<cs_spawn_top>("cs_spawn_top")
        .field("array_id", &cs_spawn_top::array_id)
        .field("array_ref", &cs_spawn_top::array_ref)
        .field("rack_id", &cs_spawn_top::rack_id);
}

}  // namespace game
