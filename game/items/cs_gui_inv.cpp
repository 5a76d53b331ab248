#include "game/items/cs_gui_inv.h"

#include "game/core/cs_main.h"
#include "game/core/item_value.h"

namespace game {

bool cs_gui_inv::f_find_empty(const std::string& item) {
    for (std::string& slot : cs_main::storage.inventory) {
        if (slot != "0") continue;
        slot = item;
        return true;
    }
    return false;
}

void cs_gui_inv::f_inv_delete(const std::string& item) {
    call_log::note("cs_gui_inv.f_inv_delete");
    for (std::string& slot : cs_main::storage.inventory)
        if (item_value::uid(slot) == item) {
            slot.assign(1, '0');  // not = "0": GCC 12 warns wrongly about that here
            return;
        }
}

// Girlfriend actions, kiss entry and event helpers
bool cs_gui_inv::f_inv_find(const std::string& uid) {
    for (const std::string& slot : cs_main::storage.inventory)
        if (item_value::uid(slot) == uid) return true;
    return false;
}

}  // namespace game
