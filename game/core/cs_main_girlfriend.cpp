// Talking to the girlfriend, the kiss entry and the helpers every event start and end shares.
#include "game/core/call_log.h"
#include "game/core/cs_main.h"
#include "game/interaction/cs_action.h"

namespace game {

void cs_main::f_dinner_end() {
    call_log::note("cs_main.f_dinner_end");
    gui_state = "none";
}

void cs_main::f_date_prepare() {
    const auto* spot = date_spot ? date_spot->get<cs_action>() : nullptr;
    if (spot) f_stamina_effect(-spot->stamina);
}

void cs_main::f_chara_action() { call_log::note("cs_main.f_chara_action"); }
bool cs_main::f_check_hungry(int level) {
    (void)level;
    return false;
}
bool cs_main::f_check_wet() { return false; }
bool cs_main::f_player_space(std::string_view mode) {
    (void)mode;
    return false;
}
bool cs_main::f_player_space_forward() { return false; }
void cs_main::f_gui_kiss() { call_log::note("cs_main.f_gui_kiss"); }

}  // namespace game
