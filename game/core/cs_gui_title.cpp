#include "game/core/cs_gui_title.h"

#include "game/core/cs_main.h"

namespace game {

void cs_gui_title::f_title_menu() {
    call_log::note("cs_gui_title.f_title_menu");
    cs_main::gui_state = "disable";
}

}  // namespace game
