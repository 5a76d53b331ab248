#pragma once
// The kiss game panel. A placeholder until that work lands.
#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_gui_kiss : public engine::component {
public:
    static inline int kiss_mode = 0;  // 3: the "simkiss" item, no penalty for leaving
    static void reset_statics();
    void f_kiss_clear() { call_log::note("cs_gui_kiss.f_kiss_clear"); }
};

}  // namespace game
