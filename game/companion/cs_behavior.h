#pragma once
// The companion's director. A placeholder until that work lands.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_behavior : public engine::component {
public:
    // Not built yet.
    void f_check_apartment() { call_log::note("cs_behavior.f_check_apartment"); }
    void f_navmesh_enable() { call_log::note("cs_behavior.f_navmesh_enable"); }
};

}  // namespace game
