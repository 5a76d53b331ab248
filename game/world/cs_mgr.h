#pragma once
// The merry-go-round. A placeholder until that work lands.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_mgr : public engine::component {
public:
    int step = 0;  // 0 stopped, 1 and 2 turning
    void f_activate() { call_log::note("cs_mgr.f_activate"); }
};

}  // namespace game
