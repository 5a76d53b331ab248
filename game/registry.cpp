#include "game/registry.h"

namespace game {

void register_types(engine::type_registry&) {}

}  // namespace game
