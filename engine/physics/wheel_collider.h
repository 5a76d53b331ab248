#pragma once
// A wheel: a ray cast down the object's -y from its centre, a spring and damper suspension that
// pushes the body up at the hit, a motor and brake along the rolling direction and a grip that
// stops sideways sliding. The wheel never collides as a shape; it only acts on the nearest
// dynamic rigidbody above it.
#include "engine/physics/collider.h"

namespace engine {

class wheel_collider : public collider {
public:
    collider_kind kind() const override { return collider_kind::wheel; }
    shape_key key() const override { return {}; }

    float radius = 0.5f;
    float suspension_distance = 0.3f;  // travel, metres
    float spring = 35000.0f;           // newtons per metre of compression
    float damper = 4500.0f;            // newtons per metre per second
    float mass = 20.0f;                // of the wheel, for its spin
    float motor_torque = 0.0f;         // newton metres, positive drives forward
    float brake_torque = 0.0f;         // newton metres
    float steer_angle = 0.0f;          // degrees about the object's up, positive to the right
    float friction = 1.0f;             // grip coefficient of the tyre

    // Revolutions per minute, positive when rolling forward.
    float rpm() const { return run_.rpm; }
    bool is_grounded() const { return run_.grounded; }
    // Where the wheel is drawn: the hub on the suspension, turned by steering and spin.
    void get_world_pose(vec3& position, quat& rotation) const;

    // Internal: one physics step of the suspension and the tyre.
    void physics_step(float dt);

private:
    struct run_state {
        run_state() = default;
        run_state(const run_state&) {}
        run_state& operator=(const run_state&) { return *this; }
        float rpm = 0.0f;
        float spin_degrees = 0.0f;
        float compression = 0.0f;  // metres of travel used
        bool grounded = false;
        vec3 hit_point{0.0f};
        vec3 hit_normal{0.0f, 1.0f, 0.0f};
    };
    run_state run_;
};

}  // namespace engine
