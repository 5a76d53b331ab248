#pragma once
// The tables that map component names in content files to the game's component types.
namespace engine {
class type_registry;
}

namespace game {

void register_types(engine::type_registry& registry);

// One per game folder, in game/<folder>/register_<folder>.cpp; register_types calls them all.
void register_core(engine::type_registry& r);
void register_avatar(engine::type_registry& r);
void register_interaction(engine::type_registry& r);
void register_dialogue(engine::type_registry& r);
void register_companion(engine::type_registry& r);
void register_looks(engine::type_registry& r);
void register_items(engine::type_registry& r);
void register_town(engine::type_registry& r);
void register_minigames(engine::type_registry& r);
void register_world(engine::type_registry& r);

}  // namespace game
