// The avatar's stand-ins: operations whose own work is not built yet. Each does the least its
// callers rely on and notes its call.
#include <string>

#include "engine/routine/routine.h"
#include "game/avatar/cs_body.h"
#include "game/core/call_log.h"

namespace game {

void cs_body::f_ico_spawn(const std::string& kind) {
    // Only the thinning is here: an icon could appear on the fifth call of each 26.
    ico_spawn_counter = ico_spawn_counter >= 25 ? 0 : ico_spawn_counter + 1;
    if (kind == "chuu" || ico_spawn_counter == 5)
        call_log::note("cs_body.f_ico_spawn(" + kind + ")");
}

void cs_body::f_wgun_reset() {
    call_log::note("cs_body.f_wgun_reset");
    if (wgun >= 2) wgun = 1;
}

engine::routine cs_body::f_saccade() {
    call_log::note("cs_body.f_saccade");
    co_return;
}

}  // namespace game
