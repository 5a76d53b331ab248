#pragma once
// The crane game panel. A placeholder until that work lands: the machine in use.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_gui_ufo : public engine::component {
public:
    engine::ref<engine::object> ufo_spot;

    // Action button and interaction spots
    void f_activate(engine::ref<engine::object> machine) {
        ufo_spot = machine;
        call_log::note("cs_gui_ufo.f_activate");
    }
};

}  // namespace game
