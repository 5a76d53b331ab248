#pragma once
// Registers the engine's own component types (colliders, bodies, agents, widgets, ...).
namespace engine {
class type_registry;
void register_engine_types(type_registry& registry);
}  // namespace engine
