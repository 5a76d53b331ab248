#pragma once
// The clickable menu of a seat. A placeholder until the seat menus land.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_trigger_menu : public engine::component {
public:
    bool first_run = true;  // the first showing plays its intro
    void f_trigger_action() { call_log::note("cs_trigger_menu.f_trigger_action"); }
};

}  // namespace game
