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

}  // namespace game
