#include "engine/scene/engine_types.h"

#include "engine/render/render_system.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/ui_types.h"

namespace engine {

// Each module adds its registration call here.
void register_engine_types(type_registry& r) {
    register_ui_types(r);
    register_render_types(r);
}

}  // namespace engine
