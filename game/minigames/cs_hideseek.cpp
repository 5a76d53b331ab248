#include "game/minigames/cs_hideseek.h"

#include "game/core/codes.h"
#include "game/core/cs_main.h"

namespace game {

void cs_hideseek::f_hideseek_fail() {
    call_log::note("cs_hideseek.f_hideseek_fail");
    cs_main::vr = vr_none;
    cs_main::gui_state = "none";
}

}  // namespace game
