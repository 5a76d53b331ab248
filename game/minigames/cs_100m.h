#pragma once
// The 100 m race. A placeholder until that work lands.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_100m : public engine::component {
public:
    void f_clear() { call_log::note("cs_100m.f_clear"); }
    void f_event_start() { call_log::note("cs_100m.f_event_start"); }
    void f_event_end() { call_log::note("cs_100m.f_event_end"); }
};

}  // namespace game
