// Operations of the action button, the panel buttons, the status pages and the hand slot that
// the frame loop, the close step and the requests call. Placeholders: each does the least its
// callers rely on, and notes the call; the interaction and inventory work fills them in.
#include <string>

#include "game/core/call_log.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/interaction/cs_action.h"

namespace game {

namespace {
constexpr int hand_slot = 8;
}

void cs_main::f_inv_btn() {
    call_log::note("cs_main.f_inv_btn");
    // As the back button: anything open closes (the inventory itself is not built yet).
    if (gui_state != "none" && gui_state != "disable") f_close_all();
}

void cs_main::f_action_btn() { call_log::note("cs_main.f_action_btn"); }
void cs_main::f_phone_fast() { call_log::note("cs_main.f_phone_fast"); }
void cs_main::f_sit_btn() { call_log::note("cs_main.f_sit_btn"); }
void cs_main::f_triggers_e() { call_log::note("cs_main.f_triggers_e"); }
void cs_main::f_drop_btn() { call_log::note("cs_main.f_drop_btn"); }

std::string cs_main::f_check_hold(int who) {
    const std::string* slot = nullptr;
    if (who == 0) {
        slot = &player.equip[hand_slot];
    } else if (player.gfref > 0 && player.gfref < static_cast<int>(girls.size())) {
        slot = &girls[static_cast<std::size_t>(player.gfref)].equip[hand_slot];
    }
    if (!slot || *slot == "0") return "0";
    return std::string(item_value::category(*slot));
}

void cs_main::f_hold_update() { call_log::note("cs_main.f_hold_update"); }

void cs_main::f_vr_activate() {
    if (gui_vr) gui_vr->set_active(true);
}

void cs_main::f_vr_disable() {
    vr = 0;
    if (gui_vr) gui_vr->set_active(false);
}

void cs_main::f_triggers_activate() { call_log::note("cs_main.f_triggers_activate"); }

void cs_main::f_dinner_end() {
    call_log::note("cs_main.f_dinner_end");
    gui_state = "none";
}

void cs_main::f_date_prepare() {
    const auto* spot = date_spot ? date_spot->get<cs_action>() : nullptr;
    if (spot) f_stamina_effect(-spot->stamina);
}

void cs_main::f_chara_stats() { call_log::note("cs_main.f_chara_stats"); }
void cs_main::f_player_stats() { call_log::note("cs_main.f_player_stats"); }

int cs_main::f_check_pillow() {
    return item_value::uid(player.equip[hand_slot]) == item_value::uid(player.pillow) &&
                   player.equip[hand_slot] != "0"
               ? 1
               : 0;
}

void cs_main::f_item_drop_pre(int who) {
    (void)who;
    call_log::note("cs_main.f_item_drop_pre");
}

}  // namespace game
