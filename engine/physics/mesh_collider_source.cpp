/*
 * Fills an empty mesh collider from its source mesh, joining every submesh into one triangle list,
 * before the base class enables it.
 */
#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh.h"

namespace engine {

void mesh_collider::on_enable() {
    if (triangles.empty() && source_mesh) {
        std::vector<int> indices;
        for (const auto& sub : source_mesh->submeshes)
            for (std::uint32_t i : sub) indices.push_back(static_cast<int>(i));
        set_triangles(source_mesh->positions, indices);
    }
    collider::on_enable();
}

}  // namespace engine
