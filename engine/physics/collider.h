#pragma once
// The base of every collider. A collider takes its object's layer and belongs to the nearest
// enabled rigidbody in its object or above it (the body's compound shape); without one it is
// static. Size, centre, trigger flag and layer may change at run time: the physics world picks
// the change up at the next step.
#include <array>

#include "engine/core/bounds.h"
#include "engine/core/math.h"
#include "engine/physics/collision.h"
#include "engine/physics/ray.h"
#include "engine/physics/runtime.h"
#include "engine/scene/component.h"

namespace engine {

class rigidbody;

enum class collider_kind { box, sphere, capsule, mesh, wheel };

class collider : public component {
public:
    collider() = default;
    collider(const collider&) = default;
    ~collider() override;

    virtual collider_kind kind() const = 0;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    bool is_trigger = false;
    vec3 center{0.0f};  // in the object's local space
    // Surface friction, 0 slides freely; two touching surfaces multiply theirs. Read when the
    // collider or its body is built (a change of shape, trigger flag or body rebuilds it).
    float friction = 0.6f;

    // The body this collider moves with, null when it is static (or not in the world).
    rigidbody* attached_rigidbody() const;
    // World-space bounding box; empty (zero extents at the object) when not in the world.
    engine::bounds bounds() const;
    // A ray against this collider alone, triggers included.
    bool raycast(const ray& r, raycast_hit& hit, float max_distance = infinity) const;

    // Numbers the shape is built from; a change rebuilds it at the next step.
    using shape_key = std::array<float, 10>;
    virtual shape_key key() const = 0;

    // Internal: the backend's state while the collider is in the world.
    physics_detail::runtime_slot<physics_detail::collider_state>& state_slot() { return state_; }
    physics_detail::collider_state* state() const { return state_.get(); }

private:
    physics_detail::runtime_slot<physics_detail::collider_state> state_;
};

}  // namespace engine
