#include "engine/scene/engine_types.h"

#include "engine/render/render_system.h"
#include "engine/scene/type_registry.h"

namespace engine {

// Each module adds its registration call here.
void register_engine_types(type_registry& registry) {
    register_render_types(registry);
}

}  // namespace engine
