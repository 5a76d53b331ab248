#pragma once
// Triangles in the object's local space, three corners each. A concave mesh is static only: on
// a body it is used as its convex hull (with a warning).
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

class mesh_collider : public collider {
public:
    collider_kind kind() const override { return collider_kind::mesh; }
    shape_key key() const override;

    void set_triangles(std::vector<vec3> corners);
    void set_triangles(const std::vector<vec3>& vertices, const std::vector<int>& indices);

    std::vector<vec3> triangles;
    bool convex = false;

private:
    float revision_ = 0.0f;
};

}  // namespace engine
