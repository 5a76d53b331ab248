#include "game/world/cs_weather.h"

#include "engine/core/statics.h"

namespace game {

void cs_weather::reset_statics() { weather = 0; }

namespace {
const bool registered = engine::statics::on_reset(&cs_weather::reset_statics);
}

}  // namespace game
