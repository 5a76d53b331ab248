#pragma once
// An axis-aligned box by centre and half sizes, shared by physics (collider bounds) and
// rendering (mesh bounds).
#include "engine/core/math.h"

namespace engine {

struct bounds {
    vec3 center{0.0f};
    vec3 extents{0.0f};  // half sizes
    vec3 min() const { return center - extents; }
    vec3 max() const { return center + extents; }
    void encapsulate(const vec3& p);
    bool contains(const vec3& p) const;
    // The box around this one after a transform.
    bounds transformed(const mat4& m) const;
};

}  // namespace engine
