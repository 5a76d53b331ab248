#pragma once
// The rideable bicycle, two levels above its seat "trigger_bicycle": a rigid body on wheel
// colliders, steered and driven by the input axes while the avatar rides it. It turns the
// handlebar and spins the wheels, moves the crank and pedals with the rider's pedalling, sets
// the saddle for the rider's size and plays the rolling sound.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_bicycle : public engine::component {
public:
    // Scene settings
    bool frontWheelDrive = true;
    bool rearWheelDrive = true;
    // 0 the steered front wheel, 2 and 3 the driven rear ones.
    std::vector<engine::ref<engine::wheel_collider>> wheelColliders;
    std::vector<engine::ref<engine::object>> wheelMeshes;
    engine::ref<engine::object> pedal_axis;
    engine::ref<engine::object> pedal_left, pedal_right;
    engine::ref<engine::object> pedal_bone_left, pedal_bone_right;
    engine::ref<engine::object> steeringWheelMesh;
    engine::ref<engine::object> rig_bicycle;
    engine::ref<engine::object> seat;
    engine::ref<engine::object> centerOfMass;
    engine::ref<engine::audio_source> audio_src;
    float max_steer = 35.0f;  // degrees at full input
    float max_speed = 10.0f;  // drive torque at full input

    // Set by the avatar before it mounts
    engine::ref<engine::object> footl_bone, footr_bone;

    // Ride state
    engine::vec3 pedal_left_pos{0.0f}, pedal_right_pos{0.0f};
    bool active = false;
    float steer_angle = 0.0f;  // degrees

    void on_start() override;
    void on_update() override;

    void f_activate(float bscale);
    void f_deactivate();
    void f_pedals(float anim_time);

private:
    void steer(float h, float dt);
    void drive(float v);
    void rolling_sound();
    void turn_pedal_bones();
    void collide_pedals(bool on);
    void refresh_hud();
};

}  // namespace game
