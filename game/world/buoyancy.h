#pragma once
// The floating body of the avatar and of floats. A placeholder until the water work lands:
// it keeps the fields the avatar and the companion read and notes the splashes.
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/object.h"
#include "game/core/call_log.h"

namespace game {

class Buoyancy : public engine::component {
public:
    engine::ref<engine::object> water_ref;  // the water floated in; empty out of water
    bool water_float = false;               // inside a pool or river volume
    int sea_delay = 0;                      // frames until water_ref lets go
    float Density = 500.0f;
    engine::ref<engine::object> pf_ripple;  // its ripple emitter, empty without one

    // Binds the body to the water it entered and keeps it there for 90 more frames.
    void f_activate(engine::ref<engine::object> water) {
        call_log::note("Buoyancy.f_activate");
        sea_delay = 90;
        if (water_ref != water) water_ref = water;
    }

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
