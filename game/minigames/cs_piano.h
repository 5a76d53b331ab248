#pragma once
// The piano panel. A placeholder until that work lands: it notes free practice.
#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_piano : public engine::component {
public:
    // Seat menus
    void f_piano_test() { call_log::note("cs_piano.f_piano_test"); }
};

}  // namespace game
