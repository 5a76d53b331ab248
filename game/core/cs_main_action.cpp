// The action button and the interaction spots.
#include <string>

#include "game/core/call_log.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"

namespace game {

namespace {
constexpr int hand_slot = 8;
}

void cs_main::f_action_btn() { call_log::note("cs_main.f_action_btn"); }
void cs_main::f_triggers_e() { call_log::note("cs_main.f_triggers_e"); }
void cs_main::f_triggers_activate() { call_log::note("cs_main.f_triggers_activate"); }

int cs_main::f_check_pillow() {
    return item_value::uid(player.equip[hand_slot]) == item_value::uid(player.pillow) &&
                   player.equip[hand_slot] != "0"
               ? 1
               : 0;
}

}  // namespace game
