#pragma once
// A model's node tree as scene objects: one object per node (named as the node, posed by its
// transform), a mesh renderer with the model's materials on each mesh node. Skinned mesh nodes
// go to `on_skinned` (the animation module attaches its skinned renderer there, with the
// joints' objects as bones); without it they get a plain mesh renderer in bind pose.
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/model.h"
#include "engine/render/renderer.h"

namespace engine {

class object;
class world;

// The renderer of a skinned node: draws its mesh posed on the CPU by the skin_pose component
// on the same object, in world space, posing again only when a bone moved or a weight changed.
// Without a skin beside it, it draws like a mesh renderer.
class posed_mesh_renderer : public mesh_renderer {
public:
    posed_mesh_renderer() = default;
    posed_mesh_renderer(const posed_mesh_renderer& other) : mesh_renderer(other) {}
    bool geometry(std::shared_ptr<const mesh>& out_mesh, mat4& out_model) const override;

private:
    // A copy poses on its own: the cache is not copied.
    mutable std::vector<mat4> posed_bones_;
    mutable std::vector<float> posed_weights_;
    mutable std::shared_ptr<mesh> posed_;
};

using skinned_node_fn = std::function<void(object& node, const model& m, int mesh_index,
                                           int skin_index, const std::vector<object*>& nodes)>;

// The objects are made with world.create (awake at once); the returned root holds the model's
// root nodes as children and is named after the model.
object& build_model_objects(world& w, const model& m, object* parent = nullptr,
                            const skinned_node_fn& on_skinned = nullptr);

// The model's root nodes straight under `parent`, no root of their own: a scene or template
// entry that shows a model builds it this way, dormant, for the loader to wake with the rest.
// Gives every node's object by node index (null for a node that could not be placed).
std::vector<object*> build_model_nodes(world& w, const model& m, object& parent, bool dormant,
                                       const skinned_node_fn& on_skinned = nullptr);

}  // namespace engine
