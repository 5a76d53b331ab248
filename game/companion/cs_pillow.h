#pragma once
// The body-pillow partner. A placeholder until that work lands: the seat it was put on.
#include "engine/scene/component.h"

namespace game {

class cs_pillow : public engine::component {
public:
    // Seat menus
    int mode = 0;                      // 1 once seated on a seat
    engine::ref<engine::object> spot;  // the seat it was put on, empty when none
};

}  // namespace game
