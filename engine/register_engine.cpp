/*
 * Passes the caller's registry to the physics, nav, anim, render, UI and audio modules in turn, so
 * one call makes all their types known and no state is kept here.
 */
#include "engine/register_engine.h"

#include "engine/anim/anim_types.h"
#include "engine/audio/audio_types.h"
#include "engine/nav/nav_register.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_system.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/ui_types.h"

namespace engine {

// Each module adds its registration call here.
void register_engine_types(type_registry& r) {
    register_physics_types(r);
    register_nav_types(r);
    register_anim_types(r);
    register_render_types(r);
    register_ui_types(r);
    register_audio_types(r);
}

}  // namespace engine
