/*
 * Rewrites one fruit digit inside a plant's house slot and leaves the other fields as they were,
 * filling in defaults where the slot has none.
 */
#include "game/world/cs_fruit.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "game/core/cs_main.h"

namespace game {

void cs_fruit::f_fruit_update(const std::string& new_value) {
    auto& house = cs_main::storage.house;
    if (house_id < 0 || static_cast<std::size_t>(house_id) >= house.size()) {
        engine::log::warn("cs_fruit on '", owner().name, "': house slot ", house_id,
                          " does not exist; nothing is written");
        return;
    }
    // This is a reference into storage, so the assignment at the end changes the stored slot
    // itself.
    std::string& slot = house[static_cast<std::size_t>(house_id)];
    std::string digits = "000", count = "0";
    const std::vector<std::string> f = engine::split(slot, '/');
    if (slot.size() >= 6 && f.size() >= 2) {
        digits = f[1];
        if (f.size() > 2) count = f[2];
    }
    if (digits.size() < 3) digits = "000";
    if (fruit_id >= 0 && fruit_id < 3 && !new_value.empty())
        digits[static_cast<std::size_t>(fruit_id)] = new_value[0];
    // With fruit_id 1 and new_value "0", "abcde/012/7" becomes "abcde/002/7"; a bare "abcde"
    // becomes "abcde/000/0".
    slot = slot.substr(0, 5) + "/" + digits + "/" + count;
}

}  // namespace game
