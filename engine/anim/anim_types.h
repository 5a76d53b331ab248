#pragma once
// Registers the animation module: the clip and controller loaders (JSON content) and the
// component types animator, animation and skinned_mesh_renderer.
namespace engine {
class type_registry;
void register_anim_types(type_registry& registry);
}  // namespace engine
