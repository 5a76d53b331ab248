#include "engine/scene/engine_types.h"

#include "engine/nav/nav_register.h"
#include "engine/scene/type_registry.h"

namespace engine {

// Each module adds its registration call here.
void register_engine_types(type_registry& r) {
    register_nav_types(r);
}

}  // namespace engine
