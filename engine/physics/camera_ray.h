#pragma once
// The physics ray through a screen point of a camera (pixels, origin bottom left), for picking.
#include "engine/core/math.h"
#include "engine/physics/ray.h"
#include "engine/render/camera.h"

namespace engine {

inline ray screen_point_to_ray(const camera& cam, const vec2& screen_point) {
    const view_ray v = cam.screen_point_to_ray(screen_point);
    return ray(v.origin, v.direction);
}

}  // namespace engine
