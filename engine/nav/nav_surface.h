#pragma once
// Marks an object's shape as nav mesh input: a box, a flat plane or a triangle list, in the
// object's local space (scale and rotation apply). Walkable surfaces get their area; others
// only block (walls, furniture). The nav world reads them when it builds the mesh.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

struct nav_geometry;

class nav_surface : public component {
public:
    // "box": size is the full extent, centred on `center`. "plane": size.x by size.z, facing
    // up at `center`. "mesh": `triangles`, three points each, wound so that (b - a) x (c - a)
    // points out of the walkable side (up for a floor).
    std::string shape = "box";
    vec3 size{1.0f};
    vec3 center{0.0f};
    std::vector<vec3> triangles;
    int area = 0;  // 0..15
    bool walkable = true;

    void on_enable() override;
    void on_disable() override;

    // Appends this surface's world-space triangles.
    void gather(nav_geometry& out) const;
};

}  // namespace engine
