/*
 * Runs a timed race from placing the player at this object to paying out skill and grade. The
 * shared cs_main::vr ties it together: f_event_start sets it to vr_race, the clock routine ticks
 * while it holds, and f_event_end scores the counter and calls f_clear to release it.
 */
#include "game/minigames/cs_100m.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/text.h"
#include "engine/physics/rigidbody.h"
#include "engine/routine/routine.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_body.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_gui_btns.h"
#include "game/dialogue/cs_message.h"
#include "game/interaction/cs_action.h"

namespace game {

namespace {
constexpr float clock_step = 0.1f;  // seconds per tick of the race clock
constexpr float par_time = 12.0f;   // seconds that earn no sports skill
constexpr int score_limit = 10;     // skill points either way
}  // namespace

// Rounds down, so a finish just over par already costs a point: 9.5 s gives 2, 12.3 s gives -1,
// and 30 s is held at -10.
int cs_100m::f_time_score(float seconds) {
    const int s = static_cast<int>(std::floor(par_time - seconds));
    return std::clamp(s, -score_limit, score_limit);
}

void cs_100m::f_event_start() {
    cs_main::f_date_prepare();
    cs_chara::behavior = "ufo";
    obj_player = engine::ref<engine::object>(world().find("obj_player"));
    if (auto* body = engine::component_on<cs_body>(obj_player)) body->f_rb_reset();
    if (obj_player)
        obj_player->transform().set_position_and_rotation(owner().transform().position(),
                                                          owner().transform().rotation());
    counter = 0.0f;
    cs_main::gui_state = "100m";
    // Must be set before the routine starts, because f_action's loop ends at once under any other
    // value.
    cs_main::vr = vr_race;
    cs_main* m = cs_main::manager();
    if (m) {
        m->f_vr_activate();
        m->f_hs_update(engine::format_fixed(counter, 1), cs_main::player.pname);
        m->f_gui_simple();
    }
    if (auto* btns = engine::component_on<cs_gui_btns>(m ? m->gui_btns.get() : nullptr))
        btns->f_activate("100m");
    cs_message::f_gui_announce("getready", 1);
    start_routine(f_action());
}

engine::routine cs_100m::f_action() {
    while (cs_main::vr == vr_race) {
        co_await engine::wait_seconds{clock_step};
        // The race can end during the wait; without this second check the clock would gain a tick
        // after the finish.
        if (cs_main::vr != vr_race) break;
        // Rounding each sum to the step keeps float error from building up over many ticks.
        counter = engine::round_to(counter + clock_step, clock_step);
        if (cs_main* m = cs_main::manager())
            m->f_hs_update(engine::format_fixed(counter, 1), cs_main::player.pname);
    }
}

void cs_100m::f_event_end() {
    // f_clear changes vr, so a second call for the same race stops here and pays nothing twice.
    if (cs_main::vr != vr_race) return;
    cs_main::gui_state = "announce";
    cs_message::f_gui_announce("victory", 1);
    const int s = f_time_score(counter);
    cs_main::f_skill_effect("sports", static_cast<float>(s));
    // A slow run lowers the sports skill but leaves the grade alone: a score of 2 adds 4, while -3
    // adds nothing.
    if (2 * s > 0) cs_main::f_grade_effect(2 * s);
    f_clear();
}

void cs_100m::f_clear() {
    cs_main::vr = vr_none;
    cs_chara::behavior = "follow";
    // The spot is activated before the reference to it is dropped.
    if (auto* spot = engine::component_on<cs_action>(cs_main::date_spot)) spot->f_activate();
    cs_main::date_spot.reset();
}

}  // namespace game
