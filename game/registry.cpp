/*
 * Passes one registry through the folder functions in turn; a new folder's types stay unknown
 * until its call is added here.
 */
#include "game/registry.h"

#include "engine/scene/type_registry.h"

namespace game {

void register_types(engine::type_registry& r) {
    register_core(r);
    register_avatar(r);
    register_interaction(r);
    register_dialogue(r);
    register_companion(r);
    register_looks(r);
    register_items(r);
    register_town(r);
    register_minigames(r);
    register_world(r);
}

}  // namespace game
