#include "game/world/cs_weather.h"

#include "engine/core/statics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"

namespace game {

void cs_weather::reset_statics() { weather = 0; }

namespace {
const bool registered = engine::statics::on_reset(&cs_weather::reset_statics);
}

// Girlfriend actions, kiss entry and event helpers
bool cs_weather::f_pos_wet(const engine::vec3& position) {
    if (weather != 3 && weather != 4) return false;
    auto& physics = engine::world::current().system<engine::physics_world>();
    return !physics.linecast(position + engine::vec3(0.0f, 50.0f, 0.0f),
                             position + engine::vec3(0.0f, 1.8f, 0.0f), engine::default_query_mask,
                             engine::query_triggers::ignore);
}

}  // namespace game
