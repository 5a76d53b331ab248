#pragma once
// The leaf-sweeping job. A placeholder until that work lands.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_arubaito : public engine::component {
public:
    void f_event_start() { call_log::note("cs_arubaito.f_event_start"); }

    // Status pages, info box and event counters
    int leaves_done = 0;
    int leaves_total = 0;
    void f_event_end() { call_log::note("cs_arubaito.f_event_end"); }
};

}  // namespace game
