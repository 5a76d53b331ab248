#pragma once
// The cooking panel's start button. A placeholder until the cooking work lands: the place
// and the 20-slot array the panel works on.
#include <array>
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_cook_btn : public engine::component {
public:
    engine::ref<engine::object> cook_spot;
    // A storage rack's items or the cafe kitchen's array; both are statics that outlive scenes.
    std::array<std::string, 20>* cook_array = nullptr;
};

}  // namespace game
