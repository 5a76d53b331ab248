#pragma once
// The skinning data of a character mesh: its bones held by reference (the transforms the
// animator poses), the root bone, and the blend-shape weights by index and by name. The posed
// mesh renderer on the same object draws from this; everything here also works headless.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/skin_pose.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {

struct model;
class type_registry;

class skinned_mesh_renderer : public component, public skin_pose {
public:
    std::vector<ref<object>> bones;
    ref<object> root_bone;
    std::vector<std::string> blend_shape_names;
    std::vector<float> blend_shape_weights;  // weights run 0..100, as the content sets them

    int blend_shape_count() const;
    // An index below 0 is refused (logged); a valid index beyond the named shapes is kept,
    // so weights set before the mesh is loaded are not lost.
    void set_blend_shape_weight(int index, float weight);
    float get_blend_shape_weight(int index) const;
    void set_blend_shape_weight(std::string_view name, float weight);
    float get_blend_shape_weight(std::string_view name) const;
    // -1 when there is no shape of that name.
    int index_of(std::string_view name) const;

    // A bone that is gone holds its vertices where this object stands.
    void bone_matrices(std::vector<mat4>& out) const override;
    const std::vector<float>& shape_weights() const override { return blend_shape_weights; }
};

// The skinned-node step of build_model_nodes: a posed mesh renderer with the model's mesh and
// materials, and beside it a skinned mesh renderer with the skin's joints' objects as bones,
// the skeleton root as root bone and one weight (0) per morph target.
void attach_skinned_mesh(object& node, const model& m, int mesh_index, int skin_index,
                         const std::vector<object*>& nodes);

// Registers the posed mesh renderer and lets scene and template entries name a model
// ("model": "models/chara"): its node tree is built under the entry's object.
void install_model_entries(type_registry& registry);

}  // namespace engine
