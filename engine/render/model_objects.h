#pragma once
// A model's node tree as scene objects: one object per node (named as the node, posed by its
// transform), a mesh renderer with the model's materials on each mesh node. Skinned mesh nodes
// go to `on_skinned` (the animation module attaches its skinned renderer there, with the
// joints' objects as bones); without it they get a plain mesh renderer in bind pose.
#include <functional>
#include <vector>

#include "engine/render/model.h"

namespace engine {

class object;
class world;

using skinned_node_fn = std::function<void(object& node, const model& m, int mesh_index,
                                           int skin_index, const std::vector<object*>& nodes)>;

// The objects are made with world.create (awake at once); the returned root holds the model's
// root nodes as children and is named after the model.
object& build_model_objects(world& w, const model& m, object* parent = nullptr,
                            const skinned_node_fn& on_skinned = nullptr);

}  // namespace engine
