// The manager's stand-ins: each does the least its callers rely on and notes its call.
#include <string>

#include "game/core/call_log.h"
#include "game/core/cs_main.h"

namespace game {

void cs_main::f_drop_btn() { call_log::note("cs_main.f_drop_btn"); }

void cs_main::f_hold_update() { call_log::note("cs_main.f_hold_update"); }

void cs_main::f_item_drop_pre(int who) {
    (void)who;
    call_log::note("cs_main.f_item_drop_pre");
}

void cs_main::f_pillow(engine::ref<engine::object> seat) {
    (void)seat;
    call_log::note("cs_main.f_pillow");
}

void cs_main::f_pillow_multiple() { call_log::note("cs_main.f_pillow_multiple"); }
void cs_main::f_dinner_pillow() { call_log::note("cs_main.f_dinner_pillow"); }

}  // namespace game
