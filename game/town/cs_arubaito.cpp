/*
 * Takes the leaf job from start to pay. f_event_start counts the leaves, takes the stamina and
 * switches the mode to vr_leaf_job; f_event_end leaves that mode, pays and raises an alert. Both
 * share limits[1], the mark of a finished job, which also hides the spot on awake.
 */
#include "game/town/cs_arubaito.h"

#include "engine/core/log.h"
#include "engine/scene/lookup.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_alerter.h"
#include "game/dialogue/cs_message.h"
#include "game/interaction/cs_action.h"

namespace game {

namespace {
constexpr int not_leaves = 3;  // children of "leaves" that are part of the yard
constexpr int fewest_leaves = 10;
constexpr int pay = 5000;  // yen
}  // namespace

void cs_arubaito::on_awake() {
    if (cs_main::player.limits[1] > 0) owner().set_active(false);
}

void cs_arubaito::f_event_start() {
    leaves_done = 0;
    const engine::object* leaves = owner().find_child("leaves");
    if (!leaves) engine::log::warn("leaf job ", owner().name, ": no leaves");
    // Example: 13 children give 10 leaves, just enough. A missing "leaves" gives -3, which the
    // next test refuses.
    leaves_total = (leaves ? static_cast<int>(leaves->child_count()) : 0) - not_leaves;
    if (leaves_total < fewest_leaves || cs_main::player.limits[1] > 0) {
        cs_message::f_gui_req("eventlock", 1);
        return;
    }
    const auto* spot = engine::component_on<cs_action>(cs_main::date_spot);
    cs_main::f_stamina_effect(spot ? -spot->stamina : 0);
    cs_main::vr = vr_leaf_job;
    cs_main::gui_state = "nogui";
    if (cs_main* m = cs_main::manager()) {
        m->f_vr_activate();
        m->f_arubaito_update(0);
    }
    cs_message::f_gui_announce("getready", 1);
}

void cs_arubaito::f_event_end() {
    // Marked at the end, so starting a job does not use up the day's turn.
    cs_main::player.limits[1] = 1;
    cs_main::vr = vr_none;
    cs_main::gui_state = "none";
    cs_message::f_gui_announce("victory", 1);
    cs_main::f_money_update(pay);
    if (cs_alerter* alerts = cs_alerter::instance())
        alerts->start_routine(alerts->f_alrt("90003", "item"));
}

}  // namespace game
