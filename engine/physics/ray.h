#pragma once
// Rays and what a ray query reports.
#include "engine/core/math.h"
#include "engine/scene/handle.h"

namespace engine {

class collider;
class rigidbody;

struct ray {
    vec3 origin{0.0f};
    vec3 direction{0.0f, 0.0f, 1.0f};  // kept normalised by the constructor
    ray() = default;
    ray(const vec3& o, const vec3& d);
    vec3 point_at(float distance) const { return origin + direction * distance; }
};

struct raycast_hit {
    vec3 point{0.0f};
    vec3 normal{0.0f};
    float distance = 0.0f;
    engine::collider* collider = nullptr;    // valid to the end of the frame
    engine::rigidbody* rigidbody = nullptr;  // the collider's body, null when static
    object* game_object() const;
};

}  // namespace engine
