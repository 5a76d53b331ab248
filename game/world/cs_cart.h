#pragma once
// The roller-coaster cart. A placeholder until that work lands.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_cart : public engine::component {
public:
    void f_rc_start() { call_log::note("cs_cart.f_rc_start"); }
};

}  // namespace game
