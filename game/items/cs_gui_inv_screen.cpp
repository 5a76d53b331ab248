// Building the inventory screen for one kind: which panels show, which cells exist, where they
// sit and what they start with. Cells first run after this step, so every field and the
// position are set here, in the step that creates them.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/lookup.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/ui_bridge.h"
#include "game/items/cs_gui_inv.h"
#include "game/items/cs_inv_cell.h"
#include "game/items/cs_shop.h"
#include "game/items/cs_shop_btn.h"
#include "game/town/cs_cafe.h"
#include "game/town/cs_cook_btn.h"

namespace game {

namespace {

using engine::object;
using engine::vec2;
using slots = std::vector<std::string>;

constexpr float large_cell = 256.0f;  // canvas units, both sides
// Bounds the index in rack(), so it must not exceed the length of cs_main::storage.racks.
constexpr std::size_t rack_count = 35;
// Bounds the partner index in show_equipment, so it must not exceed the length of cs_main::girls.
constexpr std::size_t girl_count = 10;

// Codes accepted by the ingredient cells of the cooking screen; the shelf list of the rack and bed
// screens starts from a copy of them.
const slots food_slots{"300", "310", "320", "321", "322", "330"};

std::string upper_text(std::string_view key) {
    return engine::to_upper_utf8(cs_message::f_gui_string(key));
}

// With child_title the title is looked up below the given panel; without it the given object is
// the title itself. A null panel passes through as null, which set_text ignores.
void set_title(object* panel_or_title, std::string_view key, bool child_title = true) {
    object* t =
        child_title && panel_or_title ? panel_or_title->find_child("gui_title") : panel_or_title;
    ui::set_text(t, upper_text(key));
}

// The rack shown by the furniture and cooking screens; rack 0 (logged) for a bad number.
std::array<std::string, 20>& rack(int id) {
    // Falling back to rack 0 lets callers index the result without a check of their own. They get
    // a reference to the stored array, not a copy.
    if (id < 0 || static_cast<std::size_t>(id) >= rack_count) {
        engine::log::warn("rack ", id, " does not exist; the wardrobe is shown");
        id = 0;
    }
    return cs_main::storage.racks[static_cast<std::size_t>(id)].items;
}

// One equipment cell: its index in the wearer's equip array, its place, the codes it accepts and
// two flags. On touch builds the desktop_only rows are skipped and gives_on_touch decides the
// lock; elsewhere gives_on_touch is not read and desktop_only decides it.
struct equip_cell {
    int slot;
    vec2 pos;
    slots accepts;
    bool desktop_only;  // chest and panties: only where the build is not touch
    bool gives_on_touch;
};

// The equipment cells in creation order; the first code is the slot code of the wearer.
const std::array<equip_cell, 12>& equipment_cells() {
    // Built at the first call and kept, so the code lists are not made again for each opening. The
    // rows run down the left column at x 144 and back up the right one at x 880, 160 units apart.
    static const std::array<equip_cell, 12> t{{
        {hat_slot, {144, -136}, {"500", "510", "520", "910"}, false, true},
        {left_wrist_slot, {144, -296}, {"550", "551"}, false, true},
        {hand_slot,
         {144, -456},
         {"900", "902", "905", "906", "907", "909", "910", "300", "310", "321", "330"},
         false,
         true},
        {chest_slot, {144, -616}, {"110", "120"}, true, true},
        {panties_slot, {144, -776}, {"100"}, true, true},
        {tights_slot, {144, -936}, {"700", "701", "710"}, false, true},
        {shoes_slot, {880, -936}, {"720", "721"}, false, true},
        {skirt_slot, {880, -776}, {"800", "801", "802"}, false, false},
        {shirt_slot, {880, -616}, {"600", "601", "610", "620"}, false, false},
        {tail_slot, {880, -456}, {"810", "811"}, false, true},
        {right_wrist_slot, {880, -296}, {"551", "550"}, false, true},
        {charm_slot, {880, -136}, {"903", "904", "908", "520"}, false, true},
    }};
    return t;
}

// The price label: the first text among the children of `holder`.
void set_price(object* holder, int price) {
    if (!holder) return;
    if (auto* t = holder->get_in_children<engine::text>(true))
        t->value = std::to_string(price) + " ¥";
}

cs_inv_cell* fill(object* o, const std::string& value, int ref, slots accepts, vec2 pos) {
    // A null object gives no component, so a failed make_cell can be passed straight in and comes
    // out as null.
    auto* c = engine::component_on<cs_inv_cell>(o);
    if (!c) return nullptr;
    c->cell_value = value;
    c->cell_ref = ref;
    // An empty list means no choice, not a cell that accepts nothing: the template's own cell_slot
    // stays. The bag cells rely on this.
    if (!accepts.empty()) c->cell_slot = std::move(accepts);
    c->info_pos = pos;
    return c;
}

}  // namespace

object* cs_gui_inv::make_cell(object* parent, vec2 pos, bool large) {
    const object* tpl = pf_inv_cell.get();
    if (!tpl || !parent) {
        // One opening asks for twenty bag cells and more, so the warning is held to one per
        // opening; f_inv_appear clears the flag.
        if (!warned_)
            engine::log::warn("the inventory has no cell template or no parent for its cells");
        warned_ = true;
        return nullptr;
    }
    object* o = world().instantiate(*tpl, parent);
    if (!o) return nullptr;
    // The cell and its cell_img child have separate sizes, so both must be set or the picture
    // keeps the template's size inside the larger cell.
    if (large) {
        if (auto* rt = o->get<engine::rect_transform>()) rt->size_delta = vec2(large_cell);
        if (auto* rt = engine::component_on<engine::rect_transform>(o->find_child("cell_img")))
            rt->size_delta = vec2(large_cell);
    }
    // f_inv_disappear finds the cells by this tag; a cell without it would stay on the panel after
    // the screen closes.
    o->tag = "tag_inv_cell";
    ui::set_anchored_position(o, pos);
    inv_cell = engine::ref<object>(o);
    return o;
}

object* cs_gui_inv::make_shop_cell(object* parent, vec2 pos) {
    const object* tpl = pf_shop_cell.get();
    if (!tpl || !parent) {
        engine::log::warn("the inventory has no shop cell template or no parent for its cells");
        return nullptr;
    }
    object* o = world().instantiate(*tpl, parent);
    if (!o) return nullptr;
    // The same tag as the inventory cells, so one closing step removes both kinds.
    o->tag = "tag_inv_cell";
    ui::set_anchored_position(o, pos);
    shop_cell = engine::ref<object>(o);
    return o;
}

// Puts the screen in its common starting state: money and the left side on, the right side and the
// listed panels off. The cooking, storage, rack and fridge panels are not in the list;
// show_bag_and_right switches those off. The title handles are looked up here, so this must run
// before a title is set.
void cs_gui_inv::hide_panels() {
    engine::set_active(gui_money, true);
    engine::set_active(gui_inv_left, true);
    engine::set_active(gui_inv_right, false);
    title_left =
        engine::ref<object>(gui_inv_left ? gui_inv_left->find_child("gui_title") : nullptr);
    title_right =
        engine::ref<object>(gui_inv_right ? gui_inv_right->find_child("gui_title") : nullptr);
    for (auto* p : {&gui_shop, &gui_gachapon, &gui_hairstyle, &gui_inventory, &gui_equipment,
                    &gui_recycle, &gui_sell, &gui_table, &gui_house})
        engine::set_active(*p, false);
}

void cs_gui_inv::f_inv_appear(const std::string& inv_kind) {
    warned_ = false;
    hide_panels();
    // Both capsule kinds lead to the same screen and take their title from the shop on the
    // interaction spot.
    const bool shop_kind = inv_kind == "shop" || inv_kind == "gachapon" || inv_kind == "gachapon1";
    if (shop_kind) {
        const auto* shop = engine::component_on<cs_shop>(cs_main::interact_spot);
        const std::string name = shop ? shop->shop_name : std::string();
        std::string text = cs_message::f_gui_string("s-" + name);
        // The text "error" is taken as a missing entry, and the shop's raw name is shown instead.
        if (text == "error") text = name;
        ui::set_text(title_left.get(), engine::to_upper_utf8(text));
    } else {
        set_title(title_left.get(), "inventory", false);
    }
    if (inv_kind == "shop") return show_shop();
    if (inv_kind == "gachapon" || inv_kind == "gachapon1") return show_gachapon();
    if (inv_kind == "hair_player" || inv_kind == "hair_chara") {
        engine::set_active(gui_hairstyle, true);
        set_title(title_left.get(), "hairstyle", false);
        return f_hair_list();
    }
    if (inv_kind == "house") return show_house();
    // Kinds not handled above end here. One that show_right doesn't know either shows the bag with
    // nothing beside it.
    show_bag_and_right(inv_kind);
}

void cs_gui_inv::show_shop() {
    engine::set_active(gui_shop, true);
    const auto* shop = engine::component_on<cs_shop>(cs_main::interact_spot);
    cs_main* m = cs_main::manager();
    if (!shop || !m) {
        engine::log::warn("the shop screen opened without a shop");
        return;
    }
    for (int i = 0; i < 10; ++i) {
        const std::string& id = shop->shop_array[static_cast<std::size_t>(i)];
        // The place is worked out from i and not from the cells made so far, so an unused entry
        // leaves a gap. Entry 3 sits in the second column and second row, at 672, -384.
        if (id == "0" || id.empty()) continue;
        object* o =
            make_shop_cell(parent_left.get(), {288.0f + 384.0f * static_cast<float>(i % 2),
                                               -208.0f - 176.0f * static_cast<float>(i / 2)});
        auto* btn = engine::component_on<cs_shop_btn>(o);
        if (!btn) continue;
        btn->cell_value = id;
        btn->f_set_sprite(id);
        // The same figure goes to the label and to cell_price, so the price shown and the one the
        // button holds agree. It is 0 while vr equals vr_cafe_job.
        const int price = cs_main::vr == vr_cafe_job ? 0 : m->f_sell_price(id);
        set_price(o->find_child("cell_price"), price);
        btn->cell_price = price;
    }
}

void cs_gui_inv::show_gachapon() {
    engine::set_active(gui_gachapon, true);
    const auto* shop = engine::component_on<cs_shop>(cs_main::interact_spot);
    cs_main* m = cs_main::manager();
    if (!shop || !m || !gui_gachapon) {
        engine::log::warn("the capsule screen opened without a machine");
        return;
    }
    // A capsule machine uses just the first entry of its shop's array, as the capsule whose prizes
    // are shown.
    const std::string& id = shop->shop_array[0];
    const int price = m->f_sell_price(id);
    if (auto* btn = engine::component_on<cs_shop_btn>(gui_gachapon->find_child("gacha_cell"))) {
        btn->cell_value = id;
        btn->f_set_sprite(id);
        btn->cell_price = price;
    }
    set_price(gui_gachapon->find_child("cell_price"), price);
    // Eight places: a capsule with more prizes previews its first eight and draws from all.
    std::vector<std::string> shown = prizes_of(id);
    // Brings the list to exactly eight entries, cutting or padding it, so the loop can index it
    // freely. Three prizes get five "0" entries, which are then skipped.
    shown.resize(8, "0");
    for (int i = 0; i < 8; ++i) {
        const std::string& v = shown[static_cast<std::size_t>(i)];
        if (v == "0" || v.empty()) continue;
        object* o = make_cell(parent_left.get(), {192.0f + 192.0f * static_cast<float>(i % 4),
                                                  -208.0f - 176.0f * static_cast<float>(i / 4)});
        if (auto* c = engine::component_on<cs_inv_cell>(o)) {
            // A preview cell stands for no place in a stored array, so fill is not used and
            // cell_ref keeps the template's value.
            c->cell_lock = -1;
            c->cell_value = v;
        }
    }
}

void cs_gui_inv::show_house() {
    // hide_panels has just switched the left side on, so this has to come after it.
    engine::set_active(gui_inv_left, false);
    engine::set_active(gui_house, true);
    if (!gui_house) return;
    // The house cells are already children of the panel, so they are refreshed and not created.
    // The marker picks them by a part of their name, and cell_ref says which entry of the array
    // each one shows.
    auto refresh = [&](std::string_view marker, std::span<std::string> array) {
        for (object* child : gui_house->children()) {
            if (child->name.find(marker) == std::string::npos) continue;
            auto* c = child->get<cs_inv_cell>();
            if (!c) continue;
            // The place number comes with the cell and not from a loop, so it is checked against
            // the array. A negative one is caught before the cast to an unsigned type.
            if (c->cell_ref < 0 || static_cast<std::size_t>(c->cell_ref) >= array.size()) {
                engine::log::warn("house cell ", child->name, " names place ", c->cell_ref,
                                  ", which does not exist");
                continue;
            }
            c->cell_value = array[static_cast<std::size_t>(c->cell_ref)];
            // The value alone doesn't change the picture of a cell that is already there, so the
            // sprite is set along with it.
            c->f_set_sprite(c->cell_value);
        }
    };
    refresh("pf_house_cell", cs_main::storage.house);
    refresh("pf_inv_cell", cs_main::storage.inventory);
    if (cs_main* m = cs_main::manager()) m->f_house_lock();
}

void cs_gui_inv::show_bag_and_right(const std::string& inv_kind) {
    engine::set_active(gui_inventory, true);
    // Clears what an earlier opening may have left on; it must run before show_right, which
    // switches on the panel of this kind.
    for (auto* p : {&gui_recycle, &gui_sell, &gui_table, &gui_house, &gui_cooking, &gui_storage,
                    &gui_racka, &gui_rackb, &gui_fridge})
        engine::set_active(*p, false);
    // Four columns by five rows, with k also stored as the cell's place in the inventory array.
    // Slot 7 lands at 192 + 3 * 192 = 768 and -208 - 176 = -384.
    for (int k = 0; k < 20; ++k) {
        const vec2 pos{192.0f + 192.0f * static_cast<float>(k % 4),
                       -208.0f - 176.0f * static_cast<float>(k / 4)};
        fill(make_cell(parent_left.get(), pos),
             cs_main::storage.inventory[static_cast<std::size_t>(k)], k, {}, pos);
    }
    show_right(inv_kind);
}

// Builds what stands beside the bag. The branches differ in the panel, the array the values come
// from and the codes the cells accept; the number given to each cell is its index in that array,
// so it must match the entry the value was read from.
void cs_gui_inv::show_right(const std::string& inv_kind) {
    object* right = parent_right.get();
    auto cell = [&](vec2 pos, const slots& accepts, const std::string& value, int ref,
                    bool large = false) {
        return fill(make_cell(right, pos, large), value, ref, accepts, pos);
    };
    // Place k counted row by row: from 258, -208 with four columns, k = 5 gives column 1 and row
    // 1, so 450, -384.
    auto grid = [](float x0, float y0, int k, int columns) {
        return vec2{x0 + 192.0f * static_cast<float>(k % columns),
                    y0 - 176.0f * static_cast<float>(k / columns)};
    };
    auto show_with_title = [&](engine::ref<object>& panel, std::string_view title) {
        // hide_panels left the right side off, so it is switched on along with the panel inside
        // this kind's screen.
        engine::set_active(gui_inv_right, true);
        engine::set_active(panel, true);
        set_title(title_right.get(), title, false);
    };
    if (inv_kind == "recycle") {
        engine::set_active(gui_recycle, true);
        set_title(gui_recycle.get(), "recycle");
    } else if (inv_kind == "sell" || inv_kind == "sellsq") {
        engine::set_active(gui_sell, true);
        set_title(gui_sell.get(), "sell");
        // The two selling kinds share the panel and the single stored entry and differ in the
        // codes they accept.
        const slots accepts = inv_kind == "sell" ? slots{"93011", "93012"} : slots{"910"};
        if (cs_inv_cell* c = cell({546, -460}, accepts, cs_main::sell_array[0], 0, true))
            c->owner().name = "pf_sell_cell";
    } else if (inv_kind == "table") {
        engine::set_active(gui_table, true);
        set_title(gui_table.get(), "uitable");
        // The table is tied to the first item of rack 2 and doesn't read rack_id.
        cell({546, -460}, {"995"}, cs_main::storage.racks[2].items[0], 0, true);
    } else if (inv_kind == "cooking" || inv_kind == "cafecook") {
        show_cooking(inv_kind);
    } else if (inv_kind == "wardrobe") {
        show_with_title(gui_storage, "wardrobe");
        // The wardrobe is rack 0 and shows all twenty of its items, whatever rack_id holds.
        for (int k = 0; k < 20; ++k)
            cell(grid(258, -208, k, 4), {"996"},
                 cs_main::storage.racks[0].items[static_cast<std::size_t>(k)], k);
    } else if (inv_kind == "fridge" || inv_kind == "rackc") {
        show_fridge(inv_kind);
    } else if (inv_kind == "racka" || inv_kind == "emastand") {
        // Both kinds show twelve cells on the same panel, but the ema stand has its own array and
        // accepts 905, while a rack is chosen by rack_id and accepts 995.
        const bool ema = inv_kind == "emastand";
        show_with_title(gui_racka, ema ? "emastand" : "rack");
        for (int k = 0; k < 12; ++k) {
            const std::size_t i = static_cast<std::size_t>(k);
            cell(grid(258, -384, k, 4), {ema ? "905" : "995"},
                 ema ? cs_main::storage.ema[i] : rack(cs_main::rack_id)[i], k);
        }
    } else if (inv_kind == "rackb" || inv_kind == "bed") {
        const bool bed = inv_kind == "bed";
        if (gui_rackb) engine::set_active(gui_rackb->find_child("btn_sleep"), bed);
        show_with_title(gui_rackb, bed ? "bed" : "rack");
        auto& r = rack(cs_main::rack_id);
        // A copy, since the extra codes added below must not reach the shared food_slots that the
        // cooking cells use.
        slots shelf = food_slots;
        shelf.insert(shelf.end(), {"906", "920", "930", bed ? "947" : "940"});
        // A bed keeps item 0 for the large cell and puts items 1 to 4 in the row; a rack puts
        // items 0 to 3 in the row and item 4 in the large cell. Taking 1 off k for the bed makes
        // its row start in the first column too.
        for (int k = bed ? 1 : 0; k < (bed ? 5 : 4); ++k)
            cell(grid(258, -384, bed ? k - 1 : k, 4), bed ? shelf : slots{"995"},
                 r[static_cast<std::size_t>(k)], k);
        // The accepted codes swap places as well: the large cell takes 945 on a bed and the shelf
        // codes on a rack, and the small cells take the shelf codes on a bed and 995 on a rack.
        cell({546, -640}, bed ? slots{"945"} : shelf, r[bed ? 0 : 4], bed ? 0 : 4, true);
    } else if (inv_kind == "inv_player" || inv_kind == "inv_chara") {
        show_equipment(inv_kind);
    }
}

void cs_gui_inv::show_cooking(const std::string& inv_kind) {
    engine::set_active(gui_inv_right, true);
    engine::set_active(gui_cooking, true);
    // The legend with the stamina cost is written for home cooking only; the cafe kind leaves its
    // text as it is.
    if (inv_kind == "cooking" && gui_cooking)
        ui::set_text(gui_cooking->find_child("gui_legend/gui_text"),
                     "<color='yellow'>" +
                         engine::to_lower_utf8(cs_message::f_gui_string("stamina")) +
                         " : -1</color>");
    set_title(title_right.get(), "t-cooking", false);
    // A span lets the code below treat both sources alike. It doesn't check its index, so each
    // source needs at least nine entries, for places 0 to 8.
    std::span<std::string> a = inv_kind == "cafecook"
                                   ? std::span<std::string>(cs_cafe::cafecook_array)
                                   : std::span<std::string>(rack(cs_main::rack_id));
    object* right = parent_right.get();
    fill(make_cell(right, {546, -288}, true), a[0], 0, {"998"}, {546, -288});
    // Place 0 is the large cell, so the grid counts from k - 1: item 6 is in column 1 and row 1,
    // at 450, -736.
    for (int k = 1; k <= 8; ++k) {
        const vec2 pos{258.0f + 192.0f * static_cast<float>((k - 1) % 4),
                       -560.0f - 176.0f * static_cast<float>((k - 1) / 4)};
        fill(make_cell(right, pos), a[static_cast<std::size_t>(k)], k, food_slots, pos);
    }
    if (gui_cooking)
        if (auto* btn = engine::component_on<cs_cook_btn>(gui_cooking->find_child("gui_cook_btn")))
            btn->f_timer_reset();
}

void cs_gui_inv::show_fridge(const std::string& inv_kind) {
    engine::set_active(gui_inv_right, true);
    engine::set_active(gui_fridge, true);
    // The two kinds differ in this title alone; both read the rack named by rack_id.
    set_title(title_right.get(), inv_kind == "fridge" ? "fridge" : "rack", false);
    auto& r = rack(cs_main::rack_id);
    object* right = parent_right.get();
    fill(make_cell(right, {546, -288}, true), r[0], 0, {"995"}, {546, -288});
    // Nine small cells in three columns under the large one, again counted from k - 1. Item 5
    // lands in the middle, at 546, -736.
    for (int k = 1; k <= 9; ++k) {
        const vec2 pos{354.0f + 192.0f * static_cast<float>((k - 1) % 3),
                       -560.0f - 176.0f * static_cast<float>((k - 1) / 3)};
        fill(make_cell(right, pos), r[static_cast<std::size_t>(k)], k, {"995"}, pos);
    }
}

void cs_gui_inv::show_equipment(const std::string& inv_kind) {
    engine::set_active(gui_equipment, true);
    std::array<std::string, 12>* equip = &cs_main::player.equip;
    if (inv_kind == "inv_chara") {
        const int gf = cs_main::player.gfref;
        // The bounds are tested beside the partner check because the number is used as an index
        // just below. On failure the panel stays on without cells, so the player's equipment is
        // not shown in its place.
        if (!is_girl_partner(gf) || gf < 0 || static_cast<std::size_t>(gf) >= girl_count) {
            engine::log::warn("the girlfriend's equipment opened with partner ", gf,
                              ", who is no girl; no equipment is shown");
            return;
        }
        equip = &cs_main::girls[static_cast<std::size_t>(gf)].equip;
    }
    for (const equip_cell& e : equipment_cells()) {
        if (cs_main::mobile && e.desktop_only) continue;
        cs_inv_cell* c = fill(make_cell(parent_right.get(), e.pos),
                              (*equip)[static_cast<std::size_t>(e.slot)], e.slot, e.accepts, e.pos);
        if (!c) continue;
        // On desktop the chest and panties cells are locked; on touch those are skipped above and
        // the skirt and shirt cells are locked instead. The lock is set here, before the new cell
        // first runs.
        const bool gives = cs_main::mobile ? e.gives_on_touch : !e.desktop_only;
        if (!gives) c->cell_lock = 2;
    }
}

void cs_gui_inv::f_inv_disappear() {
    // Works by tag over the whole world, so it needs no list of what was created and catches shop
    // cells too.
    for (object* o : world().find_all_with_tag("tag_inv_cell")) world().destroy(o);
    // The dragged cell may be among those just destroyed, so the shared handle is emptied for the
    // next opening.
    drag_cell = {};
}

}  // namespace game
