#pragma once
// The water-gun battle. A placeholder until that work lands: its defeat shows the banner
// state, as the real one does.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_wg : public engine::component {
public:
    void f_defeat();
    void f_wg_start() { call_log::note("cs_wg.f_wg_start"); }
};

}  // namespace game
