#pragma once
// Hide and seek. A placeholder until that work lands: giving up counts as lost and returns
// to free play, as the real one does.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_hideseek : public engine::component {
public:
    void f_hideseek_fail();
    void f_event_start() { call_log::note("cs_hideseek.f_event_start"); }

    // Action button and interaction spots
    void f_hideseek_win() { call_log::note("cs_hideseek.f_hideseek_win"); }
};

}  // namespace game
