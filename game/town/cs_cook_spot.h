#pragma once
// A cooking place. A placeholder until the cooking work lands: whether cooking may start.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_cook_spot : public engine::component {
public:
    int cook_allow = 0;  // 1 when cooking may start here
};

}  // namespace game
