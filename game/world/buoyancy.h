#pragma once
// A body that floats in a pool or river. A placeholder until that work lands: it keeps the
// floating flag and density and notes the splashes.
#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class Buoyancy : public engine::component {
public:
    bool water_float = false;  // floats only while set
    float Density = 500.0f;

    void f_new_density(float density) {
        call_log::note("Buoyancy.f_new_density");
        Density = density;
    }
    void f_splash() { call_log::note("Buoyancy.f_splash"); }
    void f_splash_delay(float seconds) {
        (void)seconds;
        call_log::note("Buoyancy.f_splash_delay");
    }
};

}  // namespace game
