#pragma once
// The input side of the nav mesh: world-space triangles with an area each. Anything that
// knows walkable or blocking geometry (nav surfaces today, static colliders later) feeds the
// build through a nav_geometry_source registered with the nav world.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class world;

struct nav_geometry {
    // A triangle's area: 0..15, or blocked: solid for the voxeliser, never walkable.
    static constexpr int blocked = -1;

    std::vector<vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
    std::vector<int> areas;              // one per triangle

    void add_triangle(const vec3& a, const vec3& b, const vec3& c, int area);
    std::size_t triangle_count() const { return areas.size(); }
    bool empty() const { return areas.empty(); }
};

class nav_geometry_source {
public:
    virtual ~nav_geometry_source() = default;
    // Appends this source's triangles of the live scene.
    virtual void gather(const world& w, nav_geometry& out) const = 0;
};

}  // namespace engine
