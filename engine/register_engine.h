#pragma once
// Registers the engine's own component types (colliders, bodies, agents, widgets, ...). It
// sits above the modules so that none of them has to include another to be registered.
namespace engine {
class type_registry;
void register_engine_types(type_registry& registry);
}  // namespace engine
