/*
 * Keeps the bones and blend-shape weights of a skinned mesh and fills them from a loaded model.
 * While a model's node tree is built, attach_skinned_mesh is handed over as the step for skinned
 * nodes; it puts a drawing component and a skinning component on the same object. Access by shape
 * name resolves to an index first and then follows the same path as access by index.
 */
#include "engine/anim/skinned_mesh_renderer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/model.h"
#include "engine/render/model_objects.h"
#include "engine/render/render_fields.h"
#include "engine/resource/resources.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/transform.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
constexpr int max_blend_shapes = 4096;  // beyond any real mesh: a guard against stray indices
}

// Weights may outnumber names when they were set ahead of the mesh, so the longer list gives the
// count.
int skinned_mesh_renderer::blend_shape_count() const {
    return static_cast<int>(std::max(blend_shape_names.size(), blend_shape_weights.size()));
}

void skinned_mesh_renderer::set_blend_shape_weight(int index, float weight) {
    // The upper bound matters as much as the lower one: the list grows to fit the index, so one
    // stray large value would allocate a huge vector.
    if (index < 0 || index >= max_blend_shapes) {
        log::warn("skinned mesh on '", owner().name, "': no blend shape ", index);
        return;
    }
    const auto i = static_cast<std::size_t>(index);
    // Setting index 5 on a list of 2 grows it to 6, with 0 for the shapes in between.
    if (i >= blend_shape_weights.size()) blend_shape_weights.resize(i + 1, 0.0f);
    blend_shape_weights[i] = weight;
}

// Out of range reads as 0 without a log line; the overload by name relies on this when index_of
// gives -1.
float skinned_mesh_renderer::get_blend_shape_weight(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= blend_shape_weights.size()) return 0.0f;
    return blend_shape_weights[static_cast<std::size_t>(index)];
}

void skinned_mesh_renderer::set_blend_shape_weight(std::string_view name, float weight) {
    const int i = index_of(name);
    if (i < 0) {
        log::warn("skinned mesh on '", owner().name, "': no blend shape '", name, "'");
        return;
    }
    set_blend_shape_weight(i, weight);
}

float skinned_mesh_renderer::get_blend_shape_weight(std::string_view name) const {
    return get_blend_shape_weight(index_of(name));
}

// With duplicate names the first one is found.
int skinned_mesh_renderer::index_of(std::string_view name) const {
    auto it = std::find(blend_shape_names.begin(), blend_shape_names.end(), name);
    return it == blend_shape_names.end() ? -1 : static_cast<int>(it - blend_shape_names.begin());
}

// Writes exactly one matrix per bone, in the order of bones. A missing bone still gets its entry,
// as skipping it would shift the matrices after it.
void skinned_mesh_renderer::bone_matrices(std::vector<mat4>& out) const {
    out.clear();
    out.reserve(bones.size());
    for (const auto& b : bones)
        out.push_back(b ? b->transform().local_to_world() : transform().local_to_world());
}

// The mesh and skin indices must be valid for the model, as they are used unchecked. The nodes
// list is looked up by the model's node indices.
void attach_skinned_mesh(object& node, const model& m, int mesh_index, int skin_index,
                         const std::vector<object*>& nodes) {
    auto& draw = node.add<posed_mesh_renderer>();
    const auto mi = static_cast<std::size_t>(mesh_index);
    draw.mesh_data = m.meshes[mi];
    // The material lists may be fewer than the meshes; a mesh without one leaves the renderer's
    // materials as they were.
    if (mi < m.mesh_materials.size()) draw.shared_materials = m.mesh_materials[mi];
    draw.update_when_offscreen = true;
    auto& r = node.add<skinned_mesh_renderer>();
    const model_skin& skin = m.skins[static_cast<std::size_t>(skin_index)];
    auto node_object = [&](int i) -> object* {
        return i >= 0 && static_cast<std::size_t>(i) < nodes.size()
                   ? nodes[static_cast<std::size_t>(i)]
                   : nullptr;
    };
    // A joint without an object still takes its slot as an empty reference, so bone positions keep
    // matching the skin's joint order.
    for (int j : skin.joints) r.bones.emplace_back(node_object(j));
    // When the skin's skeleton index names no object, the first joint stands in as root.
    if (object* root = node_object(skin.skeleton))
        r.root_bone = root;
    else if (!skin.joints.empty())
        r.root_bone = node_object(skin.joints.front());
    if (draw.mesh_data) {
        for (const blend_shape& b : draw.mesh_data->blend_shapes)
            r.blend_shape_names.push_back(b.name);
        r.blend_shape_weights.assign(draw.mesh_data->blend_shapes.size(), 0.0f);
    }
}

void install_model_entries(type_registry& registry) {
    using pmr = posed_mesh_renderer;
    // The fields are declared in base classes, so their member pointers are cast to the registered
    // type.
    registry.add<posed_mesh_renderer>("posed_mesh_renderer")
        .field("mesh", static_cast<std::shared_ptr<mesh> pmr::*>(&mesh_renderer::mesh_data))
        .field("materials", static_cast<std::vector<std::shared_ptr<material>> pmr::*>(
                                &renderer::shared_materials))
        .field("update_when_offscreen", static_cast<bool pmr::*>(&renderer::update_when_offscreen));
    // A model that does not load returns false before anything is built under the object.
    scene_file::set_model_entry([](object& o, const std::string& path) {
        auto m = resources::load<model>(path);
        if (!m) return false;
        build_model_nodes(o.world(), *m, o, true, &attach_skinned_mesh);
        return true;
    });
}

}  // namespace engine
