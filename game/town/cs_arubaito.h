#pragma once
// The leaf-sweeping job. A placeholder until that work lands.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_arubaito : public engine::component {
public:
    void f_event_start() { call_log::note("cs_arubaito.f_event_start"); }
};

}  // namespace game
