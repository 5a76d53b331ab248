#pragma once
// The shared panels. A placeholder until that work lands: it notes which panel was asked for.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_gui_btns : public engine::component {
public:
    void f_activate(const std::string& kind) { call_log::note("cs_gui_btns.f_activate") ; last_kind = kind; }
    std::string last_kind;
};

}  // namespace game
