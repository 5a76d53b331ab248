#include "game/town/cook_recipe.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/text.h"
#include "game/core/item_value.h"

namespace game::cook_recipe {
namespace {

constexpr int quality_min = 1;
constexpr int quality_max = 150;
constexpr int failed_quality = 10;
constexpr int uses_full = 5;
constexpr std::string_view several_uses = "322";

// What goes into the pan: the uids in slot order (the cookware first) and the ingredients'
// summed quality.
struct pan {
    std::array<std::string_view, 20> uids{};
    int count = 0;
    long long quality_sum = 0;
};

pan fill(const cook_array& items) {
    pan p;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& v = items[i];
        if (v == "0" || v == left_out) continue;
        p.uids[static_cast<std::size_t>(p.count++)] = item_value::uid(v);
        if (i > 0) p.quality_sum += item_value::field(v, 1, 100);
    }
    return p;
}

// The pan's entries equal to `text`, as bits by position.
std::uint32_t entries_of(const pan& p, const char* text) {
    const std::string_view t(text);
    std::uint32_t bits = 0;
    for (int k = 0; k < p.count; ++k)
        if (p.uids[static_cast<std::size_t>(k)] == t) bits |= 1u << k;
    return bits;
}

// One recipe against the pan: every "req" is in the pan and every pan entry is a "req" or an
// "opt". On a match, `missing` holds the points of the absent options and `time` the recipe's
// node of that name.
bool matches(const pugi::xml_node& recipe, const pan& p, long long& missing, pugi::xml_node& time,
             pugi::xml_node& uid) {
    const std::uint32_t all = (1u << p.count) - 1u;
    std::uint32_t covered = 0;
    missing = 0;
    for (pugi::xml_node c = recipe.first_child(); c; c = c.next_sibling()) {
        const char* name = c.name();
        if (std::strcmp(name, "req") == 0) {
            const std::uint32_t bits = entries_of(p, c.child_value());
            if (bits == 0) return false;
            covered |= bits;
        } else if (std::strcmp(name, "opt") == 0) {
            const std::uint32_t bits = entries_of(p, c.child_value());
            if (bits == 0) missing += engine::parse_int_or(c.attribute("attr").value(), 0);
            covered |= bits;
        } else if (std::strcmp(name, "time") == 0) {
            time = c;
        } else if (std::strcmp(name, "uid") == 0) {
            uid = c;
        }
    }
    return covered == all;
}

}  // namespace

outcome match(const pugi::xml_document& recipes, const cook_array& items, int minutes) {
    const pan p = fill(items);
    long long q = p.count >= 2 ? p.quality_sum / (p.count - 1) : 0;
    const char* dish = nullptr;
    for (const pugi::xml_node recipe : recipes.child("index").children("item")) {
        long long missing = 0;
        pugi::xml_node time, uid;
        if (!matches(recipe, p, missing, time, uid)) continue;
        // The quality carries over from one matching recipe to the next, clamped after each.
        const long long late = std::llabs(static_cast<long long>(minutes) -
                                          engine::parse_int_or(time.child_value(), 0));
        q = std::clamp(q - missing - 2 * late, static_cast<long long>(quality_min),
                       static_cast<long long>(quality_max));
        dish = uid.child_value();
    }
    outcome o;
    o.listed = p.count;
    if (dish) {
        o.quality = static_cast<int>(q);
        o.dish = std::string(dish) + "/" + std::to_string(o.quality);
    } else {
        o.quality = failed_quality;
        o.dish = std::string(item_value::uid(items[0]) == pot ? "33002" : "33001") + "/" +
                 std::to_string(failed_quality);
    }
    return o;
}

void consume(cook_array& items, const std::string& dish) {
    for (std::size_t i = 1; i < items.size(); ++i) {
        std::string& v = items[i];
        if (v == "0") continue;
        if (item_value::category(v) != several_uses) {
            v = "0";
            continue;
        }
        const int uses = std::clamp(item_value::field(v, 2, uses_full), 0, uses_full);
        if (uses <= 1) {
            v = "0";
            continue;
        }
        v = std::string(item_value::uid(v)) + "/" + std::to_string(item_value::field(v, 1, 100)) +
            "/" + std::to_string(uses - 1);
    }
    items[static_cast<std::size_t>(result_slot)] = dish;
}

int skill_change(const outcome& o) {
    if (o.quality > 99) return o.listed / 2;
    if (o.quality <= 19) return -1;
    return 0;
}

}  // namespace game::cook_recipe
