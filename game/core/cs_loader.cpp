#include "game/core/cs_loader.h"

#include "engine/core/statics.h"

namespace game {

void cs_loader::reset_statics() {
    level_to_load.clear();
    load_kind = "none";
    flag_title = 0;
    scene_flag = 0;
}

namespace {
const bool registered = engine::statics::on_reset(&cs_loader::reset_statics);
}

}  // namespace game
