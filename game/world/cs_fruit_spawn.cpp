/*
 * Keeps a plant's fruit in step with its house slot. f_activate loads the slot into the item
 * fields, f_grow advances the digits and writes them back, and f_spawn reads the slot again and
 * shows a fruit for each digit above 0. The slot is the authority: the item fields are working
 * copies that a later f_activate overwrites.
 */
#include "game/world/cs_fruit_spawn.h"

#include <algorithm>

#include "engine/core/colour.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"
#include "game/core/cs_main.h"
#include "game/items/cs_spawn_top.h"
#include "game/world/cs_fruit.h"

namespace game {

namespace {
constexpr std::size_t uid_width = 5;
constexpr int ripe = 2;

bool is_house_slot(int id) {
    return id >= 0 && static_cast<std::size_t>(id) < cs_main::storage.house.size();
}
}  // namespace

std::vector<std::string> cs_fruit_spawn::fields(const std::string& slot) {
    return engine::split(slot, '/');
}

// The slot number comes from the cs_spawn_top on the parent spot. A slot holding only a uid leaves
// item_quality and item_count as they are, so a new plant starts from the defaults "000" and 100.
bool cs_fruit_spawn::f_activate() {
    const engine::object* spot = owner().parent();
    if (!spot) return false;
    const auto* top = spot->get<cs_spawn_top>();
    house_id = top ? top->array_id : -1;
    if (!is_house_slot(house_id)) {
        engine::log::warn("cs_fruit_spawn on '", owner().name, "': house slot ", house_id,
                          " does not exist; the plant is left as it is");
        return false;
    }
    item_id = cs_main::storage.house[static_cast<std::size_t>(house_id)];
    if (item_id.size() > uid_width) {
        const std::vector<std::string> f = fields(item_id);
        if (f.size() > 1) item_quality = f[1];
        if (f.size() > 2) item_count = engine::parse_int_or("0" + f[2], 0);
    }
    if (item_quality.size() < 3) item_quality = "000";
    return true;
}

void cs_fruit_spawn::f_grow() {
    if (!f_activate()) return;
    // Without a fruit prefab the digits stay put, but the slot is still written back in its full
    // three-field form.
    if (pf_fruit)
        for (std::size_t k = 0; k < 3; ++k) {
            // Digits go 0 to 1, 1 to 2, and 2 stays 2, so a bare "abcde" on a new plant becomes
            // "abcde/111/100" after its first growth.
            const int d = std::clamp(item_quality[k] - '0' + 1, 0, ripe);
            item_quality[k] = static_cast<char>('0' + d);
        }
    const std::string slot = item_id.substr(0, uid_width) + "/" + item_quality.substr(0, 3) + "/" +
                             std::to_string(item_count);
    // The slot must be written before f_spawn, which reloads it and would otherwise bring back the
    // old digits.
    cs_main::storage.house[static_cast<std::size_t>(house_id)] = slot;
    item_id = slot;
    f_spawn();
}

void cs_fruit_spawn::f_spawn() {
    if (!f_activate()) return;
    if (item_quality.compare(0, 3, "000") == 0 || !pf_fruit) return;
    engine::object* spawns[] = {spawn0.get(), spawn1.get(), spawn2.get()};
    for (int k = 0; k < 3; ++k) {
        const int d = item_quality[static_cast<std::size_t>(k)] - '0';
        if (d > 0 && spawns[k]) show(k, spawns[k], d);
    }
}

void cs_fruit_spawn::show(int position, engine::object* spawn, int digit) {
    // An earlier fruit is found by name and reused, so repeated calls do not stack fruit on one
    // spawn.
    engine::object* fruit = spawn->find_child("fruit_spawned");
    if (!fruit) {
        fruit = world().instantiate(*pf_fruit, spawn->transform().position(),
                                    spawn->transform().rotation());
        if (!fruit) return;
        fruit->set_parent(spawn, true);
        fruit->name = "fruit_spawned";
    }
    // A local scale is measured against the parent, so it is set once the fruit hangs under its
    // spawn.
    fruit->transform().set_local_scale(engine::vec3(1.0f));
    if (auto* r = fruit->get<engine::renderer>()) {
        const std::string& text = digit == 1 ? color1 : color2;
        if (auto c = engine::parse_html_colour(text)) {
            auto& mats = r->materials();
            if (!mats.empty() && mats[0]) mats[0]->set_colour("_Color", *c);
        }
    }
    engine::object* pickup = fruit->find_child("pf_item_obtain");
    item_obtain = engine::ref<engine::object>(pickup);
    if (!pickup) return;
    // Unripe fruit cannot be taken. Ripe fruit gets its cs_fruit only once; if one is already
    // there, the pickup is left untouched.
    if (digit == 1) {
        pickup->set_active(false);
    } else if (digit >= ripe && !pickup->get<cs_fruit>()) {
        pickup->set_active(true);
        auto& f = pickup->add<cs_fruit>();
        f.fruit_id = position;
        // The pickup needs the slot number to write its digit back to the same plant.
        f.house_id = house_id;
    }
}

}  // namespace game
