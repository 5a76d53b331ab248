// The drop rules, run on the target cell T when the dragged cell S is released over it. The
// refusals are decided first (an item bound to its place, furniture that holds items, the bin,
// the slot's list and locks); the pillow's cover swap and the pillow partner change only when
// the drop then moves. Both cells and their backing arrays stay equal.
#include <algorithm>
#include <span>
#include <string>

#include "engine/core/log.h"
#include "engine/data/data_folder.h"
#include "engine/scene/lookup.h"
#include "engine/scene/world.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/dialogue/cs_alerter.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_sfx.h"
#include "game/items/cs_gui_inv.h"
#include "game/items/cs_inv_cell.h"
#include "game/items/item_fields.h"
#include "game/town/cs_cafe.h"

namespace game {

namespace {

namespace fields = item_fields;
using engine::object;

constexpr std::size_t rack_count = 35;
constexpr std::size_t girl_count = 10;
constexpr int first_furniture_rack = 2;  // racks 0 and 1 are the wardrobe and the bed
constexpr int fixed_charm = 904;         // the category of a charm whose luck stays

std::span<std::string> rack_items(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= rack_count) {
        engine::log::warn("rack ", id, " does not exist; it counts as empty");
        return {};
    }
    return cs_main::storage.racks[static_cast<std::size_t>(id)].items;
}

bool holds_items(int rack) {
    if (rack < first_furniture_rack) return false;
    for (const std::string& v : rack_items(rack))
        if (v != "0") return true;
    return false;
}

std::span<std::string> girl_equip() {
    const int gf = cs_main::player.gfref;
    if (gf < 0 || static_cast<std::size_t>(gf) >= girl_count) {
        engine::log::warn("partner ", gf, " is no girl of the roster; her equipment is not there");
        return {};
    }
    return cs_main::girls[static_cast<std::size_t>(gf)].equip;
}

bool wearer_screen() {
    return cs_main::gui_state == "inv_player" || cs_main::gui_state == "inv_chara";
}

std::string category_of(const std::string& v) { return fields::category_or(v, 4, "0"); }

std::string uid_of(const std::string& v) { return std::string(item_value::uid(v)); }

// A count for the merge: 1 for a plain value and anything below 2.
int merge_count(const std::string& v) {
    const int n = fields::count_of(v, 1);
    return n < 2 ? 1 : n;
}

bool write_entry(std::span<std::string> array, int index, const std::string& value) {
    if (index < 0 || static_cast<std::size_t>(index) >= array.size()) {
        engine::log::warn("inventory cell ", index, " lies outside its array of ", array.size(),
                          "; nothing is written");
        return false;
    }
    array[static_cast<std::size_t>(index)] = value;
    return true;
}

// The photo's number leaves the record; only the five numbered photo files may be deleted.
void forget_photo(const std::string& v) {
    std::string n = "0";
    if (v.size() >= 6) {
        std::size_t a = v.find('/');
        std::size_t b = a == std::string::npos ? a : v.find('/', a + 1);
        if (b != std::string::npos) n = v.substr(b + 1, v.find('/', b + 1) - b - 1);
    }
    auto& photos = cs_main::player.photo;
    photos.erase(std::remove(photos.begin(), photos.end(), n), photos.end());
    if (n.size() == 1 && n[0] >= '1' && n[0] <= '5')
        engine::data_folder::remove("tuzk_scr0" + n + ".png");
}

struct drop {
    cs_inv_cell& s;
    cs_inv_cell& t;
    cs_main& m;
    std::string v, c, tv, ct;
    bool refused = false;
    bool cover = false;
};

}  // namespace

std::span<std::string> cs_inv_cell::backing_array(bool slot_cell) {
    if (!slot_cell) return cs_main::storage.inventory;
    const std::string& g = cs_main::gui_state;
    if (g == "wardrobe") return cs_main::storage.racks[0].items;
    if (g == "bed") return cs_main::storage.racks[1].items;
    if (g == "table") return cs_main::storage.racks[2].items;
    if (g == "emastand") return cs_main::storage.ema;
    if (g == "cafecook") return cs_cafe::cafecook_array;
    if (g == "fridge" || g == "cooking" || g.find("rack") != std::string::npos)
        return rack_items(cs_main::rack_id);
    if (g == "house") return cs_main::storage.house;
    if (g == "sell") return cs_main::sell_array;
    if (g == "inv_chara") return girl_equip();
    return cs_main::player.equip;
}

namespace {

// Writes S's entry after a move; on the wearer's screens a slot given up is undressed.
void write_back(drop& d, const std::string& w) {
    write_entry(cs_inv_cell::backing_array(d.s.is_slot_cell()), d.s.cell_ref, w);
    if (d.s.is_slot_cell() && wearer_screen()) d.m.f_slot_change(d.s.slot_code(), "0");
}

// The cover swap and the pillow partner, once the drop is known to move.
void pillow_rules(drop& d) {
    if (d.cover) {
        d.tv = "912" + d.tv.substr(3, 2);
        d.t.cell_value = d.tv;
        d.v = "902" + d.v.substr(3, 2);
        cs_main::player.pillow = d.v;
    }
    if (d.c != "902" || cs_main::gui_state != "inv_player" || cs_main::player.mode != mode_story)
        return;
    if (d.t.slot_code() == "900") {
        if (cs_main::player.gfref == 0) cs_main::player.gfref = pillow_partner;
        cs_main::player.pillow = d.v;
        d.m.f_pillow_multiple();
    } else if (d.s.slot_code() == "900" && cs_main::player.gfref == pillow_partner) {
        cs_main::player.gfref = 0;
    }
}

// Furniture of the house: a two-place piece needs its second place, and a piece that still
// holds items stays.
void house_rules(drop& d) {
    if (cs_main::gui_state != "house") return;
    auto& house = cs_main::storage.house;
    if (d.c == "944" && d.t.is_slot_cell()) {
        const int next = d.t.cell_ref + 1;
        if (next >= 0 && static_cast<std::size_t>(next) < house.size() &&
            house[static_cast<std::size_t>(next)] != "0")
            d.refused = true;
    }
    if (d.s.is_slot_cell() && holds_items(d.s.cell_ref)) {
        cs_message::f_gui_message("notempty");
        d.refused = true;
        return;
    }
    if (d.tv != "0" && d.t.is_slot_cell() && holds_items(d.t.cell_ref)) {
        cs_message::f_gui_message("notempty");
        d.refused = true;
    }
}

// The bin recycles what it may; the bin itself keeps its value.
void recycle(drop& d) {
    if (fields::listed(cs_main::recycle_disallow, d.c)) {
        cs_message::f_gui_message("cantdo");
        return;
    }
    if (d.c == "909") forget_photo(d.v);
    cs_sfx::f_gui_sfx("sfx_impact");
    if (cs_alerter* a = cs_alerter::instance()) a->f_scale(d.v, engine::ref<object>(&d.t.owner()));
    d.s.cell_value = "0";
    write_entry(cs_main::storage.inventory, d.s.cell_ref, "0");
    d.s.f_set_sprite("0");
}

// Onto a bag cell, a stack merges into the target and the rest stays behind.
void into_bag(drop& d) {
    pillow_rules(d);
    const std::string uid = uid_of(d.v);
    if (d.tv != "0" && uid == uid_of(d.tv) && fields::listed(cs_main::stack_allow, d.c)) {
        const int total = merge_count(d.tv) + merge_count(d.v);
        const int kept = std::min(total, fields::stack_max);
        const int rest = total - kept;
        d.t.cell_value = uid + "/0/" + std::to_string(kept);
        write_entry(cs_main::storage.inventory, d.t.cell_ref, d.t.cell_value);
        d.s.cell_value = rest == 0 ? "0" : rest == 1 ? uid : uid + "/0/" + std::to_string(rest);
        write_entry(cs_main::storage.inventory, d.s.cell_ref, d.s.cell_value);
    } else {
        d.t.cell_value = d.v;
        write_entry(cs_main::storage.inventory, d.t.cell_ref, d.v);
        write_back(d, d.tv);
        d.s.cell_value = d.tv;
    }
    d.t.f_set_sprite(d.t.cell_value);
    d.s.f_set_sprite(d.s.cell_value);
}

// A capsule dropped on the player's hand opens into its bag slot.
void open_capsule(drop& d) {
    if (d.v == "92000" && d.m.f_check_luck("category") == fixed_charm) {
        cs_message::f_gui_message("lucklimit");
        return;
    }
    const std::optional<std::string> prize = d.m.f_gacha_open(d.v);
    if (!prize) return;
    if (d.v == "92000") {
        std::string& charm = cs_main::player.equip[static_cast<std::size_t>(charm_slot)];
        d.s.cell_value = charm;
        write_entry(cs_main::storage.inventory, d.s.cell_ref, charm);
        d.s.f_set_sprite(charm);
        d.m.f_slot_change("903", "0");
        charm = *prize;
        for (object* o : d.t.world().find_all_with_tag("tag_inv_cell"))
            if (auto* cell = o->get<cs_inv_cell>(); cell && cell->slot_code() == "903") {
                cell->cell_value = *prize;
                cell->f_set_sprite(*prize);
            }
    } else {
        d.s.cell_value = *prize;
        write_entry(cs_main::storage.inventory, d.s.cell_ref, *prize);
        d.s.f_set_sprite(*prize);
    }
    if (cs_alerter* a = cs_alerter::instance())
        a->f_disappear(*prize, engine::ref<object>(&d.t.owner()));
}

// Whether a slot cell refuses the item.
bool slot_refuses(drop& d) {
    bool b = d.tv != "0" && uid_of(d.v) == uid_of(d.tv);
    if (wearer_screen()) {
        const std::span<std::string> wearer = cs_inv_cell::backing_array(true);
        if (d.c == "100" && !wearer.empty() && fields::category_or(wearer[0], 3, "0") == "120")
            b = true;
        if (d.tv != "0" && d.s.is_slot_cell()) b = true;
    }
    const bool listed = fields::listed(d.t.cell_slot, d.c) || fields::listed(d.t.cell_slot, d.v);
    bool r = (b || !listed) && !d.cover;
    if (d.c == "920" && cs_main::gui_state == "inv_player" && d.t.slot_code() == "900")
        open_capsule(d);
    const std::string& code = d.t.slot_code();
    if (code == "996") r = false;
    if (code == "995" && !fields::listed(cs_main::house_allow, d.c))
        r = fields::listed(cs_main::shelf_disallow, d.c);
    if (d.t.cell_lock == 1 || d.t.cell_lock >= 3) r = true;
    if (wearer_screen() && fields::listed(cs_main::stack_allow, d.c) &&
        fields::count_of(d.v, 1) > 1 && d.tv != "0")
        r = true;
    return r;
}

// The move into a slot; on the wearer's screens one unit of a stack goes in.
void into_slot(drop& d) {
    pillow_rules(d);
    std::string next = d.v;
    std::string rest = d.tv;
    if (wearer_screen() && fields::listed(cs_main::stack_allow, d.c) && d.v.size() > 5) {
        const int count = std::max(fields::count_of(d.v, 1), 1);
        if (count >= 2) {
            next = uid_of(d.v);
            rest = next + "/0/" + std::to_string(count - 1);
        }
    }
    d.t.cell_value = next;
    write_entry(cs_inv_cell::backing_array(true), d.t.cell_ref, next);
    d.t.f_set_sprite(next);
    if (wearer_screen()) d.m.f_slot_change(d.t.slot_code(), next);
    d.s.cell_value = rest;
    write_back(d, rest);
    d.s.f_set_sprite(rest);
    if (cs_main::gui_state != "inv_player" || d.t.slot_code() != "900") return;
    if (uid_of(next) == "90008")
        d.m.f_book_open("book_recipes");
    else if (d.c == "905" || d.c == "909")
        d.m.f_book_open("book_ema");
}

// After every drop: the displays and labels that show what changed.
void refresh(drop& d) {
    const std::string& g = cs_main::gui_state;
    const bool s_slot = d.s.is_slot_cell();
    const bool t_slot = d.t.is_slot_cell();
    if ((g == "cooking" || g == "cafecook" || g == "table") && (s_slot || t_slot))
        d.m.f_spawn_rack(0);
    if (g == "house") d.m.f_house_lock();
    if (g.find("rack") != std::string::npos || g == "emastand" || g == "fridge" || g == "bed" ||
        g == "house") {
        if (s_slot) d.m.f_spawn_rack(d.s.cell_ref);
        if (t_slot) d.m.f_spawn_rack(d.t.cell_ref);
    }
    if (g == "sell") d.m.f_sell_price(cs_main::sell_array[0]);
    cs_gui_inv::drag_cell = {};
    if (d.t.slot_code() != "999") cs_sfx::f_gui_sfx("sfx_click");
}

}  // namespace

void cs_inv_cell::f_drop_receive() {
    auto* s = engine::component_on<cs_inv_cell>(cs_gui_inv::drag_cell);
    cs_main* m = cs_main::manager();
    if (!s || drag_active || s == this || !m) return;
    drop d{*s,
           *this,
           *m,
           s->cell_value,
           category_of(s->cell_value),
           cell_value,
           category_of(cell_value)};
    d.refused = s->is_slot_cell() && d.tv != "0";
    // A cell that names no entry of its array would lose or copy an item: nothing moves.
    for (const cs_inv_cell* c :
         {static_cast<const cs_inv_cell*>(s), static_cast<const cs_inv_cell*>(this)}) {
        const std::size_t size = backing_array(c->is_slot_cell()).size();
        if (c->slot_code() == "999" ||
            (c->cell_ref >= 0 && static_cast<std::size_t>(c->cell_ref) < size))
            continue;
        engine::log::warn("inventory cell ", c->owner().name, " names entry ", c->cell_ref,
                          " of an array of ", size, "; the drop moves nothing");
        d.refused = true;
    }
    d.cover = d.c == "912" && d.ct == "902" && d.v.size() >= 5 && d.tv.size() >= 5;
    if (d.cover) d.refused = false;
    if (fields::listed(cs_main::inv_disallow, d.tv) || fields::listed(cs_main::inv_disallow, d.v)) {
        cs_message::f_gui_message("cantdo");
        d.refused = true;
    }
    house_rules(d);
    if (slot_code() == "999") {
        if (!d.refused) recycle(d);
    } else if (!d.refused) {
        if (!is_slot_cell())
            into_bag(d);
        else if (!slot_refuses(d))
            into_slot(d);
    }
    refresh(d);
}

}  // namespace game
