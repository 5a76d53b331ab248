#pragma once

namespace engine {

class type_registry;

// nav_surface, nav_agent and nav_obstacle with their content fields.
void register_nav_types(type_registry& r);

}  // namespace engine
