#pragma once
// Triangles in the object's local space, three corners each. A concave mesh is static only: on
// a body it is used as its convex hull (with a warning). The triangles may also come from a
// mesh resource (every sub-mesh), taken when the collider is enabled without triangles.
#include <memory>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

class mesh;

class mesh_collider : public collider {
public:
    collider_kind kind() const override { return collider_kind::mesh; }
    shape_key key() const override;

    void set_triangles(std::vector<vec3> corners);
    void set_triangles(const std::vector<vec3>& vertices, const std::vector<int>& indices);

    void on_enable() override;

    std::vector<vec3> triangles;
    bool convex = false;
    std::shared_ptr<mesh> source_mesh;  // content field "mesh"

private:
    float revision_ = 0.0f;
};

}  // namespace engine
