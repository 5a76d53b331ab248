#pragma once
// The rain cycle. A placeholder until that work lands.
#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_weather : public engine::component {
public:
    static inline int weather = 0;  // 0 dry
    static void reset_statics();
    void f_weather_reset() {
        call_log::note("cs_weather.f_weather_reset");
        weather = 0;
    }
};

}  // namespace game
