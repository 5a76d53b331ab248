// The status pages, the item info box and the counters events show while they run.
#include "game/core/call_log.h"
#include "game/core/cs_main.h"

namespace game {

void cs_main::f_vr_activate() {
    if (gui_vr) gui_vr->set_active(true);
}

void cs_main::f_vr_disable() {
    vr = 0;
    if (gui_vr) gui_vr->set_active(false);
}

void cs_main::f_chara_stats() { call_log::note("cs_main.f_chara_stats"); }
void cs_main::f_player_stats() { call_log::note("cs_main.f_player_stats"); }

void cs_main::f_money_activate() {
    if (gui_money) gui_money->set_active(true);
}

void cs_main::f_stats_success(std::string id) {
    (void)id;
    call_log::note("cs_main.f_stats_success");
}

}  // namespace game
