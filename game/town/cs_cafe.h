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

    // Action button and interaction spots
    static inline std::array<std::string, 6> cafe_array{"0", "0", "0", "0", "0", "0"};  // by table
    static inline std::array<std::string, 20> cafecook_array{
        "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
        "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};  // slot 9 the result
    static void reset_statics();
};

}  // namespace game
