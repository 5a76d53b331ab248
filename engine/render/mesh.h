#pragma once
// Triangle meshes: vertices with normals, texture coordinates and colours, one index list per
// sub-mesh (one per material slot), and for skinned meshes bone weights, bind poses and blend
// shapes. The built-in shapes are made once and shared.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/colour.h"
#include "engine/core/math.h"

namespace engine {

struct bone_weight {
    std::array<int, 4> index{0, 0, 0, 0};
    std::array<float, 4> weight{0.0f, 0.0f, 0.0f, 0.0f};
};

// Offsets added to the vertices at full weight (100).
struct blend_shape {
    std::string name;
    std::vector<vec3> delta_positions;
    std::vector<vec3> delta_normals;
};

class mesh {
public:
    mesh();
    mesh(const mesh& other);
    mesh& operator=(const mesh&) = delete;
    ~mesh();

    std::string name;
    std::vector<vec3> positions;
    std::vector<vec3> normals;
    std::vector<vec2> uvs;
    std::vector<colour> colours;                        // empty: white
    std::vector<std::vector<std::uint32_t>> submeshes;  // triangles, per material slot
    std::vector<bone_weight> bone_weights;              // empty unless skinned
    std::vector<mat4> bind_poses;                       // inverse bind matrices per bone
    std::vector<blend_shape> blend_shapes;

    int vertex_count() const { return static_cast<int>(positions.size()); }
    int submesh_count() const { return static_cast<int>(submeshes.size()); }
    int blend_shape_index(std::string_view shape_name) const;  // -1 when absent

    bounds local_bounds() const { return bounds_; }
    // Call after changing vertices: refreshes the bounds and tells the GPU copy to update.
    void changed();
    void recalculate_normals();
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }

    // Built-in shapes, unit sized as game engines make them: cube 1 x 1 x 1, sphere of
    // diameter 1, capsule 1 wide and 2 tall, cylinder 1 wide and 2 tall, plane 10 x 10 facing
    // up, quad 1 x 1 facing -z (toward a camera looking along +z). Null for other names.
    static std::shared_ptr<mesh> builtin(std::string_view shape);

private:
    bounds bounds_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

}  // namespace engine
