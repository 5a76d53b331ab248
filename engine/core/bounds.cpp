/*
 * Grows, tests and transforms boxes, going through their corners where that is simpler.
 */
#include "engine/core/bounds.h"

#include <cmath>

namespace engine {

void bounds::encapsulate(const vec3& p) {
    vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

bool bounds::contains(const vec3& p) const {
    const vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// Absolute matrix entries keep the half sizes from cancelling out: half sizes of 1 turned by 45
// degrees about z become about 1.41 in x and y.
bounds bounds::transformed(const mat4& m) const {
    const vec3 c = vec3(m * vec4(center, 1.0f));
    vec3 e{0.0f};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * extents[j];
    return bounds{c, e};
}

}  // namespace engine
