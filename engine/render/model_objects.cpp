/*
 * Builds scene objects from a model's node tree and gives skinned meshes their posed geometry.
 * Building takes two passes: the first creates and places the objects, the second attaches
 * renderers or hands skinned nodes to the callback, which receives the finished node list. At draw
 * time the posed renderer reads bones and shape weights from the skin_pose beside it and keeps its
 * last result while both stay equal.
 */
#include "engine/render/model_objects.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/render/skin_pose.h"
#include "engine/render/skinning.h"
#include "engine/scene/world.h"

namespace engine {

bool posed_mesh_renderer::geometry(std::shared_ptr<const mesh>& out, mat4& model) const {
    const auto* skin = owner().get<skin_pose>();
    if (!mesh_data || !skin) return mesh_renderer::geometry(out, model);
    std::vector<mat4> bones;
    skin->bone_matrices(bones);
    const std::vector<float>& weights = skin->shape_weights();
    const bool weighted =
        std::any_of(weights.begin(), weights.end(), [](float v) { return v != 0.0f; });
    // No bones and only zero weights leave nothing to pose, so the shared mesh is drawn and no
    // private copy is made.
    if (bones.empty() && !weighted) return mesh_renderer::geometry(out, model);
    if (!posed_ || bones != posed_bones_ || weights != posed_weights_) {
        // The copy is made once, then rewritten in place from the untouched mesh_data, so whoever
        // holds the pointer sees later poses too.
        if (!posed_) posed_ = std::make_shared<mesh>(*mesh_data);
        pose_mesh(*mesh_data, bones, weights, *posed_);
        posed_bones_ = std::move(bones);
        posed_weights_ = weights;
    }
    out = posed_;
    // Bones give world space; shapes alone stay in the object's own space.
    model = posed_bones_.empty() ? transform().local_to_world() : mat4(1.0f);
    return true;
}

std::vector<object*> build_model_nodes(world& w, const model& m, object& parent, bool dormant,
                                       const skinned_node_fn& on_skinned) {
    std::vector<object*> nodes(m.nodes.size(), nullptr);
    // Parents before children: walk down from the roots.
    std::vector<std::pair<int, object*>> todo;
    // Pushed in reverse because the stack pops from the back: roots 4, 7 are created as 4, then 7.
    for (auto r = m.roots.rbegin(); r != m.roots.rend(); ++r) todo.emplace_back(*r, &parent);
    while (!todo.empty()) {
        auto [i, under] = todo.back();
        todo.pop_back();
        // A filled slot marks a node as placed, so a repeated index or a cycle in the children is
        // skipped and the walk ends.
        if (i < 0 || i >= static_cast<int>(m.nodes.size()) || nodes[static_cast<std::size_t>(i)])
            continue;
        const model_node& n = m.nodes[static_cast<std::size_t>(i)];
        object& o = dormant ? w.create_dormant(n.name, under) : w.create(n.name, under);
        o.transform().set_local_position(n.position);
        o.transform().set_local_rotation(n.rotation);
        o.transform().set_local_scale(n.scale);
        nodes[static_cast<std::size_t>(i)] = &o;
        for (auto c = n.children.rbegin(); c != n.children.rend(); ++c) todo.emplace_back(*c, &o);
    }
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        const model_node& n = m.nodes[i];
        // Nodes that no root leads to are still null here and get no renderer.
        if (!nodes[i] || n.mesh < 0 || n.mesh >= static_cast<int>(m.meshes.size())) continue;
        if (n.skin >= 0 && n.skin < static_cast<int>(m.skins.size()) && on_skinned) {
            on_skinned(*nodes[i], m, n.mesh, n.skin, nodes);
            continue;
        }
        auto& r = nodes[i]->add<mesh_renderer>();
        r.mesh_data = m.meshes[static_cast<std::size_t>(n.mesh)];
        for (const auto& mat : m.mesh_materials[static_cast<std::size_t>(n.mesh)])
            r.shared_materials.push_back(mat);
    }
    return nodes;
}

object& build_model_objects(world& w, const model& m, object* parent,
                            const skinned_node_fn& on_skinned) {
    object& root = w.create(m.name, parent);
    build_model_nodes(w, m, root, false, on_skinned);
    return root;
}

}  // namespace engine
