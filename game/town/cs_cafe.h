#pragma once
// The cafe. A placeholder until that work lands.
#include <array>
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_cafe : public engine::component {
public:
    void f_event_start() { call_log::note("cs_cafe.f_event_start"); }
    void f_event_end() { call_log::note("cs_cafe.f_event_end"); }

    // Girlfriend actions, kiss entry and event helpers
    static inline std::array<std::string, 6> cafe_array{"0", "0", "0", "0", "0", "0"};
    static void reset_cafe_array();
};

}  // namespace game
