#pragma once
// A crane machine. A placeholder until that work lands: its state code only.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_ufo : public engine::component {
public:
    int crane_state = 0;  // 0 ready, 4 returning
};

}  // namespace game
