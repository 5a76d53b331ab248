#pragma once
// A fruit on a garden plant. A placeholder until the world objects land: the value last
// written into the plant's house slot.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_fruit : public engine::component {
public:
    std::string value;  // what f_fruit_update last wrote
    void f_fruit_update(const std::string& v) {
        value = v;
        call_log::note("cs_fruit.f_fruit_update");
    }
};

}  // namespace game
