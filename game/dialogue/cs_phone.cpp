#include "game/dialogue/cs_phone.h"

#include "game/core/cs_main.h"
#include "game/dialogue/cs_message.h"

namespace game {

void cs_phone::f_quit_btn() {
    call_log::note("cs_phone.f_quit_btn");
    cs_main::req_action = "quitreq";
    cs_message::f_gui_req("quitreq", 2);
}

}  // namespace game
