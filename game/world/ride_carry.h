#pragma once
// Rides carry loose bodies by parenting: a dynamic body that enters a cabin or a platform rides
// as its child with interpolation off, and goes back to the scene root when it leaves.
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"

namespace game::ride_carry {

inline engine::rigidbody* loose_body(engine::collider& other) {
    engine::rigidbody* rb = other.attached_rigidbody();
    return rb && !rb->is_kinematic ? rb : nullptr;
}

inline void board(engine::rigidbody& rb, engine::object* carrier) {
    rb.owner().set_parent(carrier, true);
    rb.interpolation = engine::rigidbody_interpolation::none;
}

inline void leave(engine::rigidbody& rb) {
    rb.interpolation = engine::rigidbody_interpolation::interpolate;
    rb.owner().set_parent(nullptr, true);
}

}  // namespace game::ride_carry
