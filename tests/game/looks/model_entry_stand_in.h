#pragma once
// Until the engine's own "model" entry for scene and template files is in, tests and the
// looks benchmark install this one: the model's node tree under the object, dormant like the
// rest of the file, each mesh node with a renderer holding the model's materials and, for a
// skinned mesh, a skinned_mesh_renderer whose bones are the joints' objects and whose shapes
// are the mesh's morph targets.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/render/model.h"
#include "engine/render/renderer.h"
#include "engine/resource/resources.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/world.h"

namespace game::testing {

inline bool build_model_under(engine::object& o, const std::string& path) {
    auto m = engine::resources::load<engine::model>(path);
    if (!m) return false;
    engine::world& w = engine::world::current();
    std::vector<engine::object*> nodes(m->nodes.size(), nullptr);
    auto make = [&](auto&& self, int i, engine::object& parent) -> void {
        if (i < 0 || i >= static_cast<int>(nodes.size()) || nodes[static_cast<std::size_t>(i)])
            return;
        const engine::model_node& n = m->nodes[static_cast<std::size_t>(i)];
        engine::object& x = w.create_dormant(n.name, &parent);
        x.transform().set_local_position(n.position);
        x.transform().set_local_rotation(n.rotation);
        x.transform().set_local_scale(n.scale);
        nodes[static_cast<std::size_t>(i)] = &x;
        for (int c : n.children) self(self, c, x);
    };
    for (int r : m->roots) make(make, r, o);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const engine::model_node& n = m->nodes[i];
        if (!nodes[i] || n.mesh < 0 || n.mesh >= static_cast<int>(m->meshes.size())) continue;
        const auto mi = static_cast<std::size_t>(n.mesh);
        auto& r = nodes[i]->add<engine::mesh_renderer>();
        r.mesh_data = m->meshes[mi];
        r.shared_materials = m->mesh_materials[mi];
        if (n.skin < 0) continue;
        auto& s = nodes[i]->add<engine::skinned_mesh_renderer>();
        for (int j : m->skins[static_cast<std::size_t>(n.skin)].joints)
            s.bones.emplace_back(j >= 0 && j < static_cast<int>(nodes.size())
                                     ? nodes[static_cast<std::size_t>(j)]
                                     : nullptr);
        for (const engine::blend_shape& b : m->meshes[mi]->blend_shapes)
            s.blend_shape_names.push_back(b.name);
        s.blend_shape_weights.assign(s.blend_shape_names.size(), 0.0f);
    }
    return true;
}

inline void install_model_entry() { engine::scene_file::set_model_entry(build_model_under); }

}  // namespace game::testing
