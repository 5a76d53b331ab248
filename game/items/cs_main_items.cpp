// The manager's item operations: prices with the charm's luck, buying, the sell button, the
// shown item and penalty items, dressing the wearer after a drop with the fashion reward,
// the locks of two-place furniture and the refresh of display spots after a drop.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/routine/routine.h"
#include "engine/scene/lookup.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "game/avatar/cs_body.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/dialogue/cs_alerter.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/ui_bridge.h"
#include "game/interaction/cs_action.h"
#include "game/items/cs_gui_inv.h"
#include "game/items/cs_inv_cell.h"
#include "game/items/cs_spawn_top.h"
#include "game/items/item_fields.h"
#include "game/looks/cs_clothes.h"
#include "game/town/cs_cook_btn.h"
#include "game/town/cs_sq_spawn.h"

namespace game {

namespace {

namespace fields = item_fields;
using engine::object;

// Money, luck and inventory space are settled here, while handing over an item is left to the
// alerter: buying and picking up pass the id to f_alert and do not write an inventory cell
// themselves. f_sell_price is the shared base for buying, selling and the fashion reward, and it
// reads gui_state, so the same id can give different results on different screens. Checks come
// before payment, and messages go out through cs_message. The remaining operations find cells or
// spawners by object name and refresh them from the stored record.
constexpr int lucky = 2;                // the luck effect that lowers shop prices
constexpr double lucky_divisor = 1.25;  // a lucky charm's shop price factor, inverted
constexpr double unlucky_factor = 1.5;  // an unlucky charm's shop price factor
constexpr int buy_luck_cost = 20;       // charge
constexpr int fashion_yen = 1000;       // yen per fashion point
constexpr int fashion_max = 10;
constexpr float catch_height = 0.5f;  // units between the spot and the player
constexpr float btn_flash = 0.25f;    // seconds
constexpr std::size_t house_places = 36;

// Gives 0 for text that is not a uid and for an item missing from its document, and f_item_buy
// takes a price below 1 as not for sale.
int base_price(std::string_view uid) {
    if (!item_value::is_uid(uid)) return 0;
    const pugi::xml_node item =
        cs_main::index(cs_main::item_document(uid)).find_number(fields::read_number(uid));
    if (!item) return 0;
    return fields::read_number(item.child("price").text().get());
}

// Silently does nothing when there is no alerter.
void alert(const std::string& item, const char* kind) {
    if (cs_alerter* a = cs_alerter::instance()) a->f_alert(item, kind);
}

cs_body* player_body(cs_main& m) { return engine::component_on<cs_body>(m.obj_player); }

// The gesture of taking something: a crouching catch at the spot's own height, else the hand.
void take_gesture(cs_main& m) {
    cs_body* b = player_body(m);
    if (!b) return;
    const object* spot = cs_main::action_trigger.get();
    const object* player = m.obj_player.get();
    // Compares heights only, not distance: with the player at y 1.0, a spot at 1.4 gives the catch
    // and one at 1.6 the hand. A missing spot or player also gives the hand.
    if (spot && player &&
        std::abs(spot->transform().position().y - player->transform().position().y) <= catch_height)
        b->f_catch();
    else
        b->f_hand();
}

}  // namespace

// Accepts a bare five-character uid, counted as one piece, or a longer value whose field 1 is the
// count. Outside the sell screen luck changes the result: 100 yen becomes 80 with a lucky charm
// and 150 with an unlucky one. On the sell screen the plain price is kept and also written to the
// label, so a call there has a visible effect.
int cs_main::f_sell_price(const std::string& id) {
    int count = 1;
    std::string uid = id;
    if (id.size() >= 6) {
        count = fields::count_of(id, 1);
        uid = id.substr(0, 5);
    }
    double price = 0.0;
    // "0" stands for an empty slot and skips the lookup, leaving the price at 0.
    if (uid != "0") price = static_cast<double>(base_price(uid)) * count;
    int result = fields::round_even(price);
    if (gui_state != "sell") {
        const int luck = f_check_luck("effect");
        if (luck == lucky)
            result = fields::round_even(result / lucky_divisor);
        else if (luck == -lucky)
            result = fields::round_even(result * unlucky_factor);
    } else if (gui_sell) {
        ui::set_text(gui_sell->find_child("gui_sell_price"), std::to_string(result) + "￥");
    }
    return result;
}

// Every refusal returns before luck or money is touched, so a failed purchase costs nothing.
// During the cafe job the money test and the payment are both skipped, but a free inventory place
// is still required.
void cs_main::f_item_buy(const std::string& item_id) {
    const int price = f_sell_price(item_id);
    if (price < 1) return;
    if (player.money < price && vr != vr_cafe_job) {
        cs_message::f_gui_message("nomoney");
        return;
    }
    if (cs_gui_inv::f_find_empty(item_id) == -1) {
        cs_message::f_gui_message("invfull");
        return;
    }
    // The price was worked out above, so spending the charge here cannot change what this purchase
    // costs. An unlucky charm raises the price without using charge.
    if (f_check_luck("effect") == lucky) f_spend_luck(buy_luck_cost);
    if (vr != vr_cafe_job) f_money_update(-price);
    alert(item_id, "item");
    if (cs_body* b = player_body(*this)) b->f_hand();
}

void cs_main::f_sell() {
    object* cell_obj = gui_inv ? gui_inv->find_child("parent_right/pf_sell_cell") : nullptr;
    // A copy, because sell_array[0] is set to "0" below while f_scale still needs the sold value
    // afterwards.
    const std::string value = sell_array[0];
    if (value == "0" || !cell_obj) return;
    f_money_update(f_sell_price(value));
    // The squirrel goes to a spawner beside the interact spot. The fifth character of the value is
    // its kind, so "91003" releases kind "3". Without a spawner the sale still goes through, but
    // the daily count stays as it was.
    if (item_value::category(value) == "910" && interact_spot) {
        object* parent = interact_spot->parent();
        if (object* spawner = parent ? parent->find_child("obj_sq_spawn") : nullptr) {
            // A full spawner takes no more squirrels, yet the release still counts for today.
            const std::string kind = value.size() > 4 ? value.substr(4, 1) : std::string();
            if (auto* s = spawner->get<cs_sq_spawn>()) s->f_spawn(kind, true);
            ++player.limits[3];
        }
    }
    // The cell and sell_array[0] hold the same item and must be cleared together; the guard at the
    // top reads the array, so a second press finds "0" and pays nothing.
    if (auto* cell = cell_obj->get<cs_inv_cell>()) {
        cell->cell_value = "0";
        cell->f_set_sprite("0");
    }
    sell_array[0] = "0";
    if (cs_alerter* a = cs_alerter::instance()) a->f_scale(value, engine::ref<object>(cell_obj));
    if (cs_body* b = player_body(*this)) b->f_hand();
    // Called for its side effect: on the sell screen it sets the price label back to 0.
    f_sell_price("0");
    alert("90003", "item");
    object* btn = gui_sell ? gui_sell->find_child("gui_sell_btn") : nullptr;
    if (auto* g = engine::component_on<engine::graphic>(btn)) {
        g->colour = engine::colour{0.5f, 0.5f, 0.5f, g->colour.a};
        start_routine(f_btn_reset(engine::ref<object>(btn)));
    }
}

// The reference is taken by value, so the routine keeps its own copy across the wait. The graphic
// is looked up again afterwards, since the button may have gone in that quarter second. Alpha is
// kept as it is then.
engine::routine cs_main::f_btn_reset(engine::ref<object> btn) {
    co_await engine::wait_seconds(btn_flash);
    if (auto* g = engine::component_on<engine::graphic>(btn))
        g->colour = engine::colour{1.0f, 1.0f, 1.0f, g->colour.a};
}

// Takes the item from the pick-up under action_details, where add_pickup stored it. A full
// inventory leaves the owner in the world, so the item can be taken later. The panels close in
// both cases.
void cs_main::f_obtain_final() {
    object* details = action_details.get();
    if (!details || !action_trigger) return;
    object* pickup = details->find_child("pf_item_obtain");
    const auto* spot = engine::component_on<cs_action>(pickup);
    if (!spot) return;
    // Copied before the owner is destroyed, since the pick-up holding the text can be part of that
    // owner.
    const std::string item = spot->obtain;
    if (cs_gui_inv::f_find_empty(item) == -1) {
        cs_message::f_gui_message("invfull");
    } else {
        if (object* owner = action_trigger->parent()) world().destroy(owner);
        alert(item, "item");
        take_gesture(*this);
    }
    f_close_all();
}

// With a full inventory this does nothing and shows no message, unlike f_obtain_final.
void cs_main::f_obtain_simple(const std::string& item_id) {
    if (cs_gui_inv::f_find_empty(item_id) != -1) alert(item_id, "item");
}

// Dresses obj_chara on the "inv_chara" screen and the player on the others, passing just the uid
// without its further fields. A slot code missing from the table changes no clothes.
void cs_main::f_slot_change(const std::string& slot, const std::string& value) {
    const std::string uid(item_value::uid(value));
    object* wearer = gui_state == "inv_chara" ? obj_chara.get() : obj_player.get();
    if (auto* c = engine::component_on<cs_clothes>(wearer)) {
        using op = void (cs_clothes::*)(const std::string&);
        static const std::pair<std::string_view, op> ops[] = {
            {"100", &cs_clothes::f_change_panties}, {"110", &cs_clothes::f_change_chest},
            {"500", &cs_clothes::f_change_hat},     {"550", &cs_clothes::f_change_wrist_l},
            {"551", &cs_clothes::f_change_wrist_r}, {"600", &cs_clothes::f_change_shirt},
            {"700", &cs_clothes::f_change_tights},  {"720", &cs_clothes::f_change_shoes},
            {"800", &cs_clothes::f_change_skirt},   {"810", &cs_clothes::f_change_tail},
            {"900", &cs_clothes::f_change_hold},    {"903", &cs_clothes::f_change_acc},
        };
        for (const auto& [code, fn] : ops)
            if (code == slot) (c->*fn)(uid);
    } else {
        engine::log::warn("nobody to dress for slot ", slot, "; the record keeps ", uid);
    }
    // The reward is for the player's own outfit, so an emptied slot, the hand slot and other
    // screens earn nothing.
    if (gui_state != "inv_player" || uid == "0" || slot == "900") return;
    // exp1 remembers each rewarded uid, so taking the same item off and putting it on again pays
    // once.
    if (fields::listed(player.exp1, uid)) return;
    player.exp1.push_back(uid);
    // Integer division, then the limits: 3500 yen gives 3 points, 400 gives 1 and 25000 gives 10.
    // The price comes through f_sell_price, so a luck charm shifts the points too.
    const int points = std::clamp(f_sell_price(uid) / fashion_yen, 1, fashion_max);
    f_skill_effect("fashion", static_cast<float>(points));
}

// A cell is locked when the place before it holds furniture of category 944, which takes up both.
// A cell with cell_ref 5 therefore looks at storage.house[4].
void cs_main::f_house_lock() {
    auto* inv = engine::component_on<cs_gui_inv>(gui_inv);
    object* house = inv ? inv->gui_house.get() : nullptr;
    if (!house) return;
    for (object* child : house->children()) {
        if (child->name.find("pf_house_cell") == std::string::npos) continue;
        auto* c = child->get<cs_inv_cell>();
        // A cell_ref below 1 has no place before it, so such a cell is never locked or unlocked
        // here.
        if (!c || c->cell_ref < 1) continue;
        if (static_cast<std::size_t>(c->cell_ref) > house_places) {
            engine::log::warn("house cell ", child->name, " follows place ", c->cell_ref - 1,
                              ", which does not exist");
            continue;
        }
        const std::string& before = storage.house[static_cast<std::size_t>(c->cell_ref - 1)];
        const int lock = fields::category_or(before, 2, "0") == "944" ? 1 : 0;
        // The sprite is redrawn only when the lock really changes.
        if (c->cell_lock == lock) continue;
        c->cell_lock = lock;
        c->f_set_sprite(c->cell_value);
    }
}

// Refreshes the spawners that share the interact spot's parent and whose array_id matches. The
// name is searched for as a part, so numbered copies are found too. On the two cooking screens the
// timer is reset first, even if there turns out to be no parent.
void cs_main::f_spawn_rack(int id) {
    object* spot = interact_spot.get();
    if (!spot) return;
    if (gui_state == "cooking" || gui_state == "cafecook")
        if (auto* btn = engine::component_on<cs_cook_btn>(
                owner().find_child("gui_inv/gui_inv_right/gui_cooking/gui_cook_btn")))
            btn->f_timer_reset();
    object* parent = spot->parent();
    if (!parent) return;
    for (object* child : parent->children()) {
        if (child->name.find("obj_spawn_top") == std::string::npos) continue;
        if (auto* top = child->get<cs_spawn_top>(); top && top->array_id == id) top->f_spawn_top();
    }
}

// An empty optional means there is no inventory panel to open it, unless the panel itself answers
// with one.
std::optional<std::string> cs_main::f_gacha_open(const std::string& id) {
    if (auto* inv = engine::component_on<cs_gui_inv>(gui_inv)) return inv->f_gacha_open(id);
    return std::nullopt;
}

}  // namespace game
