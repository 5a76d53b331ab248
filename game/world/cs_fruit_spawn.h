#pragma once
// A garden plant on a house spot. Its three fruit positions live as digits in the plant's house
// slot ("uid/DDD/count": 0 nothing, 1 unripe, 2 ripe), so they survive loads and saves; each
// night every position grows one stage, and the fruit shown are rebuilt from the slot.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_fruit_spawn : public engine::component {
public:
    engine::ref<engine::object> pf_fruit;
    std::string color1;  // unripe, an HTML colour
    std::string color2;  // ripe
    engine::ref<engine::object> spawn0;
    engine::ref<engine::object> spawn1;
    engine::ref<engine::object> spawn2;
    engine::ref<engine::object> item_obtain;
    int house_id = -1;
    std::string item_id = "0";
    std::string item_quality = "000";
    int item_count = 100;

    // Reads the slot; false when the plant has no spot or its slot is not a house slot.
    bool f_activate();
    void f_grow();
    void f_spawn();

    // The fields of a slot string split on "/".
    static std::vector<std::string> fields(const std::string& slot);

private:
    void show(int position, engine::object* spawn, int digit);
};

}  // namespace game
