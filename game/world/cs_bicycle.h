#pragma once
// The rideable bicycle, two levels above its seat "trigger_bicycle". A placeholder until that
// work lands: the steering and wheel fields the rider's pose reads, and the mount calls.
#include <vector>

#include "engine/physics/wheel_collider.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/object.h"
#include "game/core/call_log.h"

namespace game {

class cs_bicycle : public engine::component {
public:
    // Avatar body and locomotion
    float max_steer = 30.0f;   // the largest steering angle, degrees
    float steer_angle = 0.0f;  // -max_steer..max_steer
    std::vector<engine::ref<engine::wheel_collider>> wheelColliders;
    engine::ref<engine::object> footr_bone, footl_bone;  // the rider's feet, set before mounting
    float pedal_phase = 0.0f;  // the last phase the pedals were put at, 0..1
    void f_activate(float bscale) {
        (void)bscale;
        call_log::note("cs_bicycle.f_activate");
    }
    void f_deactivate() { call_log::note("cs_bicycle.f_deactivate"); }
    // Every frame of a ride, so it keeps the phase rather than noting the call.
    void f_pedals(float phase) { pedal_phase = phase; }
};

}  // namespace game
