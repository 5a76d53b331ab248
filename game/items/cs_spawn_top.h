#pragma once
// A display spot that shows a stored item in 3D. A placeholder until the items work lands:
// only its slot index and the nightly step the day change calls.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"
#include "game/world/cs_fruit_spawn.h"

namespace game {

class cs_spawn_top : public engine::component {
public:
    int array_id = 0;  // the slot of its array
    int days_grown = 0;
    // One night for a garden plant shown here.
    void f_daily_update() {
        call_log::note("cs_spawn_top.f_daily_update");
        ++days_grown;
        if (auto* plant = shown_plant()) plant->f_grow();
    }

    // Action button and interaction spots
    std::string array_ref;  // the backing array: "cook_array", "cafecook_array", "cafe_array" ...
    int rack_id = 0;        // the storage rack it shows
    void f_spawn_top() {
        call_log::note("cs_spawn_top.f_spawn_top");
        if (array_ref != "house_array") return;
        if (auto* plant = shown_plant()) plant->f_spawn();
    }

private:
    cs_fruit_spawn* shown_plant() const {
        const engine::object* model = owner().find_child("obj_spawned");
        return model ? model->get<cs_fruit_spawn>() : nullptr;
    }
};

}  // namespace game
