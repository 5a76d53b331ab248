#include "engine/anim/skinned_mesh_renderer.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

namespace {
constexpr int max_blend_shapes = 4096;  // beyond any real mesh: a guard against stray indices
}

int skinned_mesh_renderer::blend_shape_count() const {
    return static_cast<int>(std::max(blend_shape_names.size(), blend_shape_weights.size()));
}

void skinned_mesh_renderer::set_blend_shape_weight(int index, float weight) {
    if (index < 0 || index >= max_blend_shapes) {
        log::warn("skinned mesh on '", owner().name, "': no blend shape ", index);
        return;
    }
    const auto i = static_cast<std::size_t>(index);
    if (i >= blend_shape_weights.size()) blend_shape_weights.resize(i + 1, 0.0f);
    blend_shape_weights[i] = weight;
}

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

int skinned_mesh_renderer::index_of(std::string_view name) const {
    auto it = std::find(blend_shape_names.begin(), blend_shape_names.end(), name);
    return it == blend_shape_names.end() ? -1 : static_cast<int>(it - blend_shape_names.begin());
}

}  // namespace engine
