#include "game/avatar/cs_body.h"

#include "engine/core/statics.h"

namespace game {

void cs_body::reset_statics() {
    sit_state = 0;
    wgun = 0;
}

namespace {
const bool registered = engine::statics::on_reset(&cs_body::reset_statics);
}

}  // namespace game
