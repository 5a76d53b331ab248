#include "game/town/cs_cafe.h"

#include "engine/core/statics.h"

namespace game {

void cs_cafe::reset_statics() {
    cafe_array.fill("0");
    cafecook_array.fill("0");
}

namespace {
const bool registered = engine::statics::on_reset(&cs_cafe::reset_statics);
}

}  // namespace game
