#pragma once
// The shrine bell rope. A placeholder until the world objects land.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_rope : public engine::component {
public:
    void f_rope_start() { call_log::note("cs_rope.f_rope_start"); }
};

}  // namespace game
