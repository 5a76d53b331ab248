// The hand slot: what the avatar holds, the drop button and the toolbar by the held item.
// Placeholders until the inventory work lands: each does the least its callers rely on, and
// notes the call.
#include <string>

#include "game/core/call_log.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"

namespace game {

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

void cs_main::f_item_drop_pre(int who) {
    (void)who;
    call_log::note("cs_main.f_item_drop_pre");
}

}  // namespace game
