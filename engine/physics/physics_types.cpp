/*
 * Binds the physics components to the string names that content uses for them. Each chain adds one
 * component type, then ties field names to member pointers, so a C++ member can be renamed while
 * its string stays the same. Runtime state, such as velocities or a wheel's spin, is not
 * registered.
 */
#include "engine/physics/physics_types.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/render_fields.h"
#include "engine/scene/type_registry.h"

namespace engine {

void register_physics_types(type_registry& registry) {
    // The constraints field is a plain int of summed bits: 16 + 32 + 64 = 112 freezes all
    // rotation.
    registry.add<rigidbody>("rigidbody")
        .field("mass", &rigidbody::mass)
        .field("drag", &rigidbody::drag)
        .field("angular_drag", &rigidbody::angular_drag)
        .field("use_gravity", &rigidbody::use_gravity)
        .field("is_kinematic", &rigidbody::is_kinematic)
        .field("interpolation", &rigidbody::interpolation)
        .field("collision_detection", &rigidbody::collision_detection)
        .field("constraints", &rigidbody::constraints)
        .method("wake_up", &rigidbody::wake_up)
        .method("sleep", &rigidbody::sleep);
    // Members inherited from collider name their value type, because &box_collider::is_trigger has
    // the type bool collider::*, not bool box_collider::*.
    registry.add<box_collider>("box_collider")
        .field<bool>("is_trigger", &box_collider::is_trigger)
        .field<vec3>("center", &box_collider::center)
        .field<float>("friction", &box_collider::friction)
        .field("size", &box_collider::size);
    registry.add<sphere_collider>("sphere_collider")
        .field<bool>("is_trigger", &sphere_collider::is_trigger)
        .field<vec3>("center", &sphere_collider::center)
        .field<float>("friction", &sphere_collider::friction)
        .field("radius", &sphere_collider::radius);
    // Height includes both caps: the defaults, height 2 and radius 0.5, leave a straight part of 2
    // - 2 * 0.5 = 1.
    registry.add<capsule_collider>("capsule_collider")
        .field<bool>("is_trigger", &capsule_collider::is_trigger)
        .field<vec3>("center", &capsule_collider::center)
        .field<float>("friction", &capsule_collider::friction)
        .field("radius", &capsule_collider::radius)
        .field("height", &capsule_collider::height)
        .field("direction", &capsule_collider::direction);
    // When content gives both triangles and mesh, the triangles win: on_enable reads the mesh only
    // while the list is empty.
    registry.add<mesh_collider>("mesh_collider")
        .field<bool>("is_trigger", &mesh_collider::is_trigger)
        .field<vec3>("center", &mesh_collider::center)
        .field<float>("friction", &mesh_collider::friction)
        .field("convex", &mesh_collider::convex)
        .field("triangles", &mesh_collider::triangles)
        .field("mesh", &mesh_collider::source_mesh);
    // The wheel declares its own friction, which hides the collider's, so this binds the tyre grip
    // used in physics_step and needs no explicit type.
    registry.add<wheel_collider>("wheel_collider")
        .field<vec3>("center", &wheel_collider::center)
        .field("radius", &wheel_collider::radius)
        .field("suspension_distance", &wheel_collider::suspension_distance)
        .field("spring", &wheel_collider::spring)
        .field("damper", &wheel_collider::damper)
        .field("mass", &wheel_collider::mass)
        .field("motor_torque", &wheel_collider::motor_torque)
        .field("brake_torque", &wheel_collider::brake_torque)
        .field("steer_angle", &wheel_collider::steer_angle)
        .field("friction", &wheel_collider::friction);
}

}  // namespace engine
