#pragma once
// Content names and fields of the physics components.
namespace engine {
class type_registry;
void register_physics_types(type_registry& registry);
}  // namespace engine
