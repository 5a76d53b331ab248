#pragma once
// What a collision callback receives: the other side of the contact, seen from the receiver.
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/handle.h"

namespace engine {

class collider;
class rigidbody;
class object;

struct contact_point {
    vec3 point{0.0f};
    vec3 normal{0.0f};        // points from the other collider towards the receiver's
    float separation = 0.0f;  // negative while they interpenetrate
};

struct collision {
    ref<engine::collider> collider;    // the other collider
    ref<engine::rigidbody> rigidbody;  // its body, empty when it is static
    ref<engine::object> game_object;   // its object
    vec3 relative_velocity{0.0f};      // the other's velocity minus the receiver's
    std::vector<contact_point> contacts;
};

}  // namespace engine
