#include "engine/physics/wheel_collider.h"

#include <algorithm>

#include "engine/physics/bullet/backend.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"

namespace engine {

namespace physics_detail {
bool cast_ray_excluding(backend& be, const vec3& from, const vec3& dir, float length,
                        const body_state* self, layer_mask mask, float& distance, vec3& normal);
}

using namespace physics_detail;

namespace {
constexpr float two_pi = 2.0f * pi;
constexpr float free_spin_drag = 0.5f;  // per second, a lifted wheel slowly stops
constexpr float slip_share = 0.5f;      // part of the sideways slip a wheel takes out per step
}  // namespace

void wheel_collider::physics_step(float dt) {
    collider_state* s = state();
    body_state* b = s ? s->body : nullptr;
    run_.grounded = false;
    if (!b || !b->dynamic() || dt <= 0.0f) return;
    rigidbody& body = *b->owner;
    const engine::transform& t = transform();
    const vec3 up = t.up();
    const vec3 anchor = t.transform_point(center);
    const float r = std::max(radius, 1e-3f);
    const float travel = std::max(suspension_distance, 0.0f);
    const float reach = travel + r;

    float dist = 0.0f;
    vec3 normal(0.0f, 1.0f, 0.0f);
    const float omega_was = run_.rpm * two_pi / 60.0f;
    // The wheel feels what its own layer collides with.
    const auto hits = static_cast<layer_mask>(s->world->matrix[static_cast<std::size_t>(s->layer)]);
    if (!cast_ray_excluding(*s->world, anchor, -up, reach, b, hits, dist, normal)) {
        // In the air the wheel spins freely under its own torques.
        const float inertia = std::max(0.5f * mass * r * r, 1e-4f);
        float omega = omega_was + (motor_torque / inertia) * dt;
        const float brake = brake_torque / inertia * dt;
        omega = std::abs(omega) <= brake ? 0.0f : omega - std::copysign(brake, omega);
        omega /= 1.0f + free_spin_drag * dt;
        run_.rpm = omega * 60.0f / two_pi;
        run_.spin_degrees = std::fmod(run_.spin_degrees + omega * rad2deg * dt, 360.0f);
        run_.compression = 0.0f;
        return;
    }
    run_.grounded = true;
    run_.hit_point = anchor - up * dist;
    run_.hit_normal = normal;

    // Suspension: a spring on the used travel and a damper on its rate.
    const float compression = std::clamp(reach - dist, 0.0f, std::max(travel, 1e-4f));
    const float rate = (compression - run_.compression) / dt;
    run_.compression = compression;
    const float load = std::max(0.0f, spring * compression + damper * rate);
    body.add_force_at_position(up * load, run_.hit_point);

    // Tyre: rolling direction on the ground, turned by the steering.
    const vec3 heading = angle_axis(steer_angle, up) * t.forward();
    vec3 along = heading - normal * glm::dot(heading, normal);
    if (glm::dot(along, along) < 1e-8f) return;
    along = glm::normalize(along);
    const vec3 side = glm::normalize(glm::cross(normal, along));
    const vec3 v = body.velocity_at_point(run_.hit_point);
    const float v_along = glm::dot(v, along);
    const float v_side = glm::dot(v, side);
    const float share = body.mass / static_cast<float>(std::max(b->wheel_count, 1));
    const float grip = std::max(friction, 0.0f) * load;

    float f_side = -slip_share * v_side * share / dt;
    float f_along = motor_torque / r;
    if (brake_torque > 0.0f) {
        const float stop = std::min(brake_torque / r, std::abs(v_along) * share / dt);
        f_along -= std::copysign(stop, v_along);
    }
    const float total = std::sqrt(f_side * f_side + f_along * f_along);
    if (total > grip && total > 0.0f) {
        f_side *= grip / total;
        f_along *= grip / total;
    }
    // The tyre force acts at the height of the centre of mass, so grip steers the body without
    // rolling it over (the usual raycast-vehicle simplification).
    const vec3 com = body.world_center_of_mass();
    const vec3 at = run_.hit_point + up * glm::dot(com - run_.hit_point, up);
    body.add_force_at_position(side * f_side + along * f_along, at);

    // A wheel on the ground rolls with the ground.
    const float omega = v_along / r;
    run_.rpm = omega * 60.0f / two_pi;
    run_.spin_degrees = std::fmod(run_.spin_degrees + omega * rad2deg * dt, 360.0f);
}

void wheel_collider::get_world_pose(vec3& position, quat& rotation) const {
    const engine::transform& t = transform();
    const vec3 up = t.up();
    const float travel = std::max(suspension_distance, 0.0f);
    position = t.transform_point(center) - up * (travel - run_.compression);
    rotation = angle_axis(steer_angle, up) * t.rotation() *
               angle_axis(run_.spin_degrees, vec3(1.0f, 0.0f, 0.0f));
}

}  // namespace engine
