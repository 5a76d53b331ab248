#pragma once
// The roller-coaster cart. A placeholder until that work lands.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_cart : public engine::component {
public:
    void f_rc_start() { call_log::note("cs_cart.f_rc_start"); }

    // Companion postures, seats and sleep
    int cart_step = 0;  // 0 idle, 1..3 lever, running, slowing, 4 riders released
};

}  // namespace game
