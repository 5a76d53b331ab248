#pragma once
// The table that maps component names in content files to the game's component types.
namespace engine {
class type_registry;
}

namespace game {

void register_types(engine::type_registry& registry);

}  // namespace game
