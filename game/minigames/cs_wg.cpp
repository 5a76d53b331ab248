#include "game/minigames/cs_wg.h"

#include "game/core/codes.h"
#include "game/core/cs_main.h"

namespace game {

void cs_wg::f_defeat() {
    call_log::note("cs_wg.f_defeat");
    cs_main::vr = vr_none;
    cs_main::gui_state = "announce";
}

}  // namespace game
