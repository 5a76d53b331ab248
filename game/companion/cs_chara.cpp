#include "game/companion/cs_chara.h"

#include "engine/core/statics.h"

namespace game {

void cs_chara::reset_statics() {
    sit_state = 0;
    behavior = "follow";
    mood = "std";
}

namespace {
const bool registered = engine::statics::on_reset(&cs_chara::reset_statics);
}

}  // namespace game
