#include "game/minigames/cs_gui_kiss.h"

#include "engine/core/statics.h"

namespace game {

void cs_gui_kiss::reset_statics() {
    kiss_mode = 0;
    pocky_check.clear();
    pocky_kind.clear();
    kiss_state = 0;
}

namespace {
const bool registered = engine::statics::on_reset(&cs_gui_kiss::reset_statics);
}

}  // namespace game
