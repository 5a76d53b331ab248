// The hand slot: what the avatar or the girlfriend holds, by the held item's category.
#include <string>

#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"

namespace game {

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

}  // namespace game
