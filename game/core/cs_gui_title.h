#pragma once
// The title screen. A placeholder until that work lands: the menu takes the input away, as the
// real one does.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_gui_title : public engine::component {
public:
    void f_title_menu();
    void f_achievements_close() { call_log::note("cs_gui_title.f_achievements_close"); }
};

}  // namespace game
