// The heads-up buttons and keys that open and leave the interface states.
#include "game/core/call_log.h"
#include "game/core/cs_main.h"

namespace game {

void cs_main::f_inv_btn() {
    call_log::note("cs_main.f_inv_btn");
    // As the back button: anything open closes (the inventory itself is not built yet).
    if (gui_state != "none" && gui_state != "disable") f_close_all();
}

void cs_main::f_phone_fast() { call_log::note("cs_main.f_phone_fast"); }
void cs_main::f_sit_btn() { call_log::note("cs_main.f_sit_btn"); }

void cs_main::f_gui_tr(int kind) {
    (void)kind;
    call_log::note("cs_main.f_gui_tr");
}
void cs_main::f_cinv_btn() { call_log::note("cs_main.f_cinv_btn"); }

}  // namespace game
