#pragma once
// The rain cycle. A placeholder until that work lands.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/object.h"
#include "game/core/call_log.h"

namespace game {

class cs_weather : public engine::component {
public:
    static inline int weather = 0;                               // 0 dry
    static inline bool under_roof = false;                       // the player stands under a roof
    static inline engine::ref<engine::object> pf_ground_splash;  // the running splash's template
    static void reset_statics();
    void f_weather_reset() {
        call_log::note("cs_weather.f_weather_reset");
        weather = 0;
    }

    // Travel, nights and endings
    float wind = 1.0f;  // the strength last given to the scene's wind zone
    void f_set_wind(float force) { wind = force; }
    void f_rain_start() { call_log::note("cs_weather.f_rain_start"); }

    // Girlfriend actions, kiss entry and event helpers
    // True in heavy rain when nothing overhead shelters the point.
    static bool f_pos_wet(const engine::vec3& position);
};

}  // namespace game
