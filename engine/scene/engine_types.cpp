#include "engine/scene/engine_types.h"

#include "engine/physics/physics_types.h"
#include "engine/scene/type_registry.h"

namespace engine {

// Each module adds its registration call here.
void register_engine_types(type_registry& registry) {
    register_physics_types(registry);
}

}  // namespace engine
