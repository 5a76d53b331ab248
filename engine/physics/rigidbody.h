#pragma once
// A rigid body: the colliders of its object and of its children that have no nearer body form
// its shape. Dynamic bodies move by forces and write their pose to the transform after each
// step; kinematic ones follow their transform (and so their parents) and push dynamic ones.
// Setting a dynamic body's transform teleports it. Drag works as v = v / (1 + drag * dt) per
// step, applied by this layer after gravity and forces.
#include <optional>

#include "engine/core/math.h"
#include "engine/physics/runtime.h"
#include "engine/scene/component.h"

namespace engine {

enum class force_mode {
    force,            // dv = F / m * dt
    acceleration,     // dv = a * dt
    impulse,          // dv = J / m
    velocity_change,  // dv = v
};

enum class collision_detection_mode {
    discrete,
    continuous,
    continuous_dynamic,
    continuous_speculative
};

enum class rigidbody_interpolation { none, interpolate, extrapolate };

// Bits of `constraints`.
namespace rigidbody_constraints {
inline constexpr int none = 0;
inline constexpr int freeze_position_x = 2;
inline constexpr int freeze_position_y = 4;
inline constexpr int freeze_position_z = 8;
inline constexpr int freeze_rotation_x = 16;
inline constexpr int freeze_rotation_y = 32;
inline constexpr int freeze_rotation_z = 64;
inline constexpr int freeze_position = 14;
inline constexpr int freeze_rotation = 112;
inline constexpr int freeze_all = 126;
}  // namespace rigidbody_constraints

class rigidbody : public component {
public:
    rigidbody() = default;
    rigidbody(const rigidbody&) = default;
    ~rigidbody() override;

    void on_enable() override;
    void on_disable() override;

    // Fields; changes take effect at the next step.
    float mass = 1.0f;
    float drag = 0.0f;
    float angular_drag = 0.05f;
    bool use_gravity = true;
    bool is_kinematic = false;
    rigidbody_interpolation interpolation = rigidbody_interpolation::none;  // visual only
    collision_detection_mode collision_detection = collision_detection_mode::discrete;
    int constraints = rigidbody_constraints::none;

    vec3 velocity() const;
    void set_velocity(const vec3& v);
    vec3 angular_velocity() const;  // radians per second, world axes
    void set_angular_velocity(const vec3& w);

    void add_force(const vec3& f, force_mode mode = force_mode::force);
    void add_relative_force(const vec3& f, force_mode mode = force_mode::force);
    void add_torque(const vec3& t, force_mode mode = force_mode::force);
    void add_relative_torque(const vec3& t, force_mode mode = force_mode::force);
    void add_force_at_position(const vec3& f, const vec3& world_point,
                               force_mode mode = force_mode::force);
    vec3 velocity_at_point(const vec3& world_point) const;

    // Diagonal inertia in the body's local axes; the set value replaces the one computed from
    // the colliders until reset.
    vec3 inertia_tensor() const;
    void set_inertia_tensor(const vec3& diagonal);
    void reset_inertia_tensor();

    // In the object's local space; by default the volume-weighted middle of the colliders.
    vec3 center_of_mass() const;
    vec3 world_center_of_mass() const;
    void set_center_of_mass(const vec3& local);
    void reset_center_of_mass();

    vec3 position() const;
    quat rotation() const;
    // Moves the body at the next step (a kinematic one pushes what is in its way).
    void move_position(const vec3& p);
    void move_rotation(const quat& q);

    bool is_sleeping() const;
    void sleep();
    void wake_up();

    // Internal.
    std::optional<vec3> inertia_override;
    std::optional<vec3> com_override;
    physics_detail::runtime_slot<physics_detail::body_state>& state_slot() { return state_; }
    physics_detail::body_state* state() const { return state_.get(); }

private:
    physics_detail::runtime_slot<physics_detail::body_state> state_;
};

}  // namespace engine
