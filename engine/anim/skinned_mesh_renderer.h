#pragma once
// The skinning data of a character mesh: its bones held by reference (the transforms the
// animator poses), the root bone, and the blend-shape weights by index and by name. The
// renderer draws from this; everything here also works headless.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {

class skinned_mesh_renderer : public component {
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
};

}  // namespace engine
