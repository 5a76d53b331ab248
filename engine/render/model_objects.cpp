#include "engine/render/model_objects.h"

#include "engine/render/renderer.h"
#include "engine/scene/world.h"

namespace engine {

object& build_model_objects(world& w, const model& m, object* parent,
                            const skinned_node_fn& on_skinned) {
    object& root = w.create(m.name, parent);
    std::vector<object*> nodes(m.nodes.size(), nullptr);
    // Parents before children: walk down from the roots.
    std::vector<std::pair<int, object*>> todo;
    for (int r : m.roots) todo.emplace_back(r, &root);
    while (!todo.empty()) {
        auto [i, under] = todo.back();
        todo.pop_back();
        if (i < 0 || i >= static_cast<int>(m.nodes.size()) || nodes[static_cast<std::size_t>(i)])
            continue;
        const model_node& n = m.nodes[static_cast<std::size_t>(i)];
        object& o = w.create(n.name, under);
        o.transform().set_local_position(n.position);
        o.transform().set_local_rotation(n.rotation);
        o.transform().set_local_scale(n.scale);
        nodes[static_cast<std::size_t>(i)] = &o;
        for (auto c = n.children.rbegin(); c != n.children.rend(); ++c) todo.emplace_back(*c, &o);
    }
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        const model_node& n = m.nodes[i];
        if (!nodes[i] || n.mesh < 0 || n.mesh >= static_cast<int>(m.meshes.size())) continue;
        if (n.skin >= 0 && on_skinned) {
            on_skinned(*nodes[i], m, n.mesh, n.skin, nodes);
            continue;
        }
        auto& r = nodes[i]->add<mesh_renderer>();
        r.mesh_data = m.meshes[static_cast<std::size_t>(n.mesh)];
        for (const auto& mat : m.mesh_materials[static_cast<std::size_t>(n.mesh)])
            r.shared_materials.push_back(mat);
    }
    return root;
}

}  // namespace engine
