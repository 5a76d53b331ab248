#pragma once
// True floor heights under a point, from the walkable input triangles. The tile cache builds
// its polygons without height detail, so a polygon that runs from a ramp onto a landing is
// flat-shaded between its corners and can be tens of centimetres off; agents and samples
// take their height from here instead.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine::detour {

class surface_heights {
public:
    void clear();
    void add(const vec3& a, const vec3& b, const vec3& c);
    // Sorts the triangles into the lookup grid; call once after the last add.
    void finish();
    // The floor height at p's x and z nearest to p.y (the nav mesh's height there); p.y
    // itself when no walkable triangle lies under the point or none is within `reach`.
    float at(const vec3& p, float reach) const;

private:
    struct tri {
        vec3 a, b, c;
    };
    std::vector<tri> tris_;
    std::vector<std::uint32_t> cells_;   // triangle indices grouped by cell
    std::vector<std::uint32_t> starts_;  // per cell, into cells_; one more than cells
    vec2 origin_{0.0f};
    int width_ = 0, height_ = 0;
    static constexpr float cell = 4.0f;  // metres
};

}  // namespace engine::detour
