/*
 * Binds the text names used by content to the public fields and methods of cs_action, one entry
 * per name.
 */
#include "game/registry.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_fields.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"
#include "game/interaction/cs_action.h"

namespace game {

// The content names of the interaction spots.
void register_interaction(engine::type_registry& r) {
    // The quoted names are separate from the C++ names, so a member can be renamed here without
    // touching content. The icon and the two curtain weights are left out; they are set at run
    // time.
    r.add<cs_action>("cs_action")
        .field("action", &cs_action::action)
        .field("obtain", &cs_action::obtain)
        .field("message", &cs_action::message)
        .field("stamina", &cs_action::stamina)
        .field("parent_obj", &cs_action::parent_obj)
        .method("f_activate", &cs_action::f_activate)
        .method("f_deactivate", &cs_action::f_deactivate)
        .method("f_destroy", &cs_action::f_destroy)
        .method("f_curtains", &cs_action::f_curtains)
        .method("f_curtains_start", &cs_action::f_curtains_start);
}

}  // namespace game
