#pragma once
// The townspeople's spawner. A placeholder until that work lands: the school day's hooks.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_npc_create : public engine::component {
public:
    void f_school_start(int bell) {
        call_log::note("cs_npc_create.f_school_start");
        last_bell = bell;
    }
    void f_school_end() { call_log::note("cs_npc_create.f_school_end"); }
    int last_bell = 0;
};

}  // namespace game
