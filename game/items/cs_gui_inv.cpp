/*
 * Holds the bag operations and the capsule draw, apart from the building of the screen. The bag
 * functions are static and work directly on the shared inventory array, where "0" marks an empty
 * slot and a stack is written as uid, a field and a count. The capsule draw parses the prize
 * document afresh, collects the prizes of one capsule and picks one of them by index.
 */
#include "game/items/cs_gui_inv.h"

#include <pugixml.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/statics.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/items/item_fields.h"

namespace game {

namespace fields = item_fields;

namespace {
// The constant exists for its initialiser, which registers the reset when the program starts. The
// two handles are static and outlive a single screen, so they need clearing with the other
// statics.
const bool registered = engine::statics::on_reset([] {
    cs_gui_inv::drag_cell = {};
    cs_gui_inv::target_cell = {};
});
}  // namespace

int cs_gui_inv::f_find_empty(const std::string& item_id) {
    const std::string category = fields::category_or(item_id, 2, "000");
    const bool stacks = fields::listed(cs_main::stack_allow, category);
    auto& bag = cs_main::storage.inventory;
    int result = -1;
    std::string write;
    for (int i = 0; i < static_cast<int>(bag.size()); ++i) {
        const std::string& slot = bag[static_cast<std::size_t>(i)];
        const std::string_view key = item_value::uid(slot);
        int count = fields::count_of(slot, 1);
        if (count <= 0) count = 1;
        // The whole argument must match: a value with fields never joins a stack.
        if (key == item_id && stacks && count < fields::stack_max) {
            // The loop doesn't stop here, so a later stack with room replaces an earlier one, and
            // a stack replaces an empty slot found before it. A plain item counts as 1 and becomes
            // "<uid>/0/2".
            result = i;
            write = item_id + "/0/" + std::to_string(count + 1);
        } else if (slot == "0" && result == -1) {
            result = i;
            write = item_id;
        }
    }
    if (result != -1) bag[static_cast<std::size_t>(result)] = write;
    return result;
}

bool cs_gui_inv::f_inv_delete(const std::string& item_id) {
    for (std::string& slot : cs_main::storage.inventory)
        if (slot == item_id) {
            slot.assign(1, '0');  // not = "0": GCC 12 warns wrongly about that here
            return true;
        }
    return false;
}

bool cs_gui_inv::f_inv_find(const std::string& uid) {
    for (const std::string& slot : cs_main::storage.inventory)
        if (item_value::uid(slot) == uid) return true;
    return false;
}

std::vector<std::string> cs_gui_inv::prizes_of(const std::string& id) const {
    std::vector<std::string> prizes;
    if (!gacha_index || !item_value::is_uid(id)) return prizes;
    pugi::xml_document doc;
    if (!doc.load_string(gacha_index->text.c_str())) {
        engine::log::warn("the capsule prize document could not be read");
        return prizes;
    }
    for (pugi::xml_node item : doc.child("index").children("item")) {
        if (item.child_value("uid") != id) continue;
        for (pugi::xml_node prize : item.children("prize")) prizes.emplace_back(prize.text().get());
        // The first entry with the uid supplies the prizes; a second entry with the same uid is
        // ignored.
        break;
    }
    return prizes;
}

std::optional<std::string> cs_gui_inv::f_gacha_open(const std::string& id) {
    const std::vector<std::string> prizes = prizes_of(id);
    if (prizes.empty()) return std::nullopt;
    const int pick = engine::random::range(0, static_cast<int>(prizes.size()));
    // A prize listed twice holds two of the positions that can be drawn.
    return prizes[static_cast<std::size_t>(pick)];
}

}  // namespace game
