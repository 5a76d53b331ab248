/*
 * Runs the battle from start to result. f_wg_start blocks the arena, sets the hit points, enables
 * the portals and starts f_action, which wakes every 3 s to send a cat or to declare the victory.
 * cs_main::vr is the shared switch: the loop goes on only while it is vr_water_gun, and both
 * f_victory and f_defeat set it to vr_none. Both also pass through f_end_common, which needs
 * cs_main::date_spot still set and then clears it.
 */
#include "game/minigames/cs_wg.h"

#include "engine/core/random.h"
#include "engine/nav/nav_agent.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_sfx.h"
#include "game/interaction/cs_action.h"
#include "game/minigames/cs_teleport.h"

namespace game {

namespace {
constexpr float wave_every = 3.0f;  // seconds
// With none or one cat left a new one may come, so the loop itself never brings the count above
// two.
constexpr int most_cats_before_a_new_one = 1;
constexpr int rare_odds = 7;  // one cat in seven is the rare one
constexpr int start_hp = 5;
constexpr int sports_change = 3;
}  // namespace

std::array<engine::ref<engine::object>, 3> cs_wg::portals() const {
    return {teleport, teleport1, teleport2};
}

// Null when the portal's object carries no cs_teleport; the callers here test for that.
cs_teleport* cs_wg::portal(int k) const { return engine::component_on<cs_teleport>(portals()[k]); }

void cs_wg::on_start() { f_show_portals(false); }

void cs_wg::f_show_portals(bool on) {
    for (const auto& p : portals()) engine::set_active(p, on);
}

void cs_wg::f_clear_prizes() {
    engine::object* prizes = owner().find_child("prizes");
    if (!prizes) return;
    // Walks a copy of the child list, so that destroying prizes cannot disturb the list being
    // walked.
    for (engine::object* prize : std::vector<engine::object*>(prizes->children()))
        world().destroy(prize);
}

void cs_wg::f_wg_start() {
    auto* spot = engine::component_on<cs_action>(cs_main::date_spot);
    // The cost is passed as a negative change; without a spot the battle costs nothing.
    cs_main::f_stamina_effect(spot ? -spot->stamina : 0);
    engine::set_active(owner().find_child("obj_wg_block"), true);
    f_clear_prizes();
    cs_main::player.hp = start_hp;
    cs_main* m = cs_main::manager();
    if (m) m->f_hp_update(0);
    cs_sfx::f_gui_bgm("bgm_vr");
    f_show_portals(true);
    for (int k = 0; k < 3; ++k)
        if (cs_teleport* p = portal(k)) p->f_enable();
    cs_main::vr = vr_water_gun;
    cs_main::gui_state = "nogui";
    if (m) m->f_vr_activate();
    cs_message::f_gui_announce("getready", 1);
    start_routine(f_action());
}

// A portal that is missing counts as emptied, so no cat comes from nowhere.
bool cs_wg::f_portals_empty() const {
    for (int k = 0; k < 3; ++k)
        if (const cs_teleport* p = portal(k); p && p->hp > 0) return false;
    return true;
}

// Every agent under the arena is a cat; a beaten one counts until it is removed.
int cs_wg::f_cats() const {
    return static_cast<int>(owner().get_all_in_children<engine::nav_agent>().size());
}

// From a random portal, or from the next live one after it when it is emptied.
void cs_wg::f_send_cat() {
    engine::object* tmpl = (engine::random::range(0, rare_odds) == 0 ? pf_cat1 : pf_cat).get();
    // Example: 2 is drawn and that portal is empty, so the next step tries (2 + 1) % 3 = 0.
    const int drawn = engine::random::range(0, 3);
    for (int step = 0; step < 3; ++step) {
        const int k = (drawn + step) % 3;
        cs_teleport* p = portal(k);
        if (!p || p->hp <= 0) continue;
        if (!tmpl) return;
        // The cat becomes a child of the arena, which is how f_cats counts it and f_defeat finds
        // it.
        const engine::transform& t = p->transform();
        if (engine::object* cat = world().instantiate(*tmpl, t.position(), t.rotation(), &owner()))
            cat->set_active(true);
        return;
    }
}

engine::routine cs_wg::f_action() {
    co_await engine::wait_seconds(wave_every);
    for (;;) {
        // Stays true while a portal still has points, and also while two or more cats are left,
        // since the portals are not looked at then.
        bool repeat = true;
        const int cats = f_cats();
        if (cats <= most_cats_before_a_new_one) {
            if (f_portals_empty())
                repeat = false;
            else if (cs_main::vr == vr_water_gun)
                f_send_cat();
        }
        // With the portals empty but one cat left, repeat is false and cats is 1: no victory yet,
        // and the same test runs again 3 s later.
        if (cs_main::vr == vr_water_gun && !repeat && cats == 0) {
            f_victory();
            co_return;
        }
        // The mode was ended from elsewhere, for example by f_defeat, so the loop stops without
        // announcing anything.
        if (cs_main::vr != vr_water_gun || (!repeat && cats == 0)) co_return;
        co_await engine::wait_seconds(wave_every);
    }
}

// The spot is activated before the reference is dropped; after the reset it could not be found
// here.
void cs_wg::f_end_common() {
    engine::set_active(owner().find_child("obj_wg_block"), false);
    if (auto* spot = engine::component_on<cs_action>(cs_main::date_spot)) spot->f_activate();
    cs_main::date_spot.reset();
}

// Leaves the prizes in place, unlike a defeat; the next start clears what is left of them.
void cs_wg::f_victory() {
    f_end_common();
    cs_sfx::f_bgm_stop();
    cs_sfx::f_gui_sfx("sfx_bgmend");
    cs_main::vr = vr_none;
    cs_main::gui_state = "none";
    if (cs_main* m = cs_main::manager()) m->f_close_all();
    cs_message::f_gui_announce("victory", 1);
    cs_main::f_skill_effect("sports", sports_change);
    cs_sfx::f_resume_bgm();
}

void cs_wg::f_defeat() {
    f_end_common();
    cs_main::vr = vr_none;
    f_clear_prizes();
    cs_sfx::f_bgm_stop();
    cs_sfx::f_gui_sfx("sfx_bgmend");
    // Set here as well because a battle can be lost with points remaining.
    cs_main::player.hp = 0;
    f_show_portals(false);
    // Destroys the object that holds the agent, not just the component.
    for (auto* agent : owner().get_all_in_children<engine::nav_agent>(true))
        world().destroy(&agent->owner());
    cs_main::gui_state = "announce";
    cs_message::f_gui_announce("defeat", 0);
    cs_main::f_skill_effect("sports", -sports_change);
    cs_sfx::f_resume_bgm();
}

}  // namespace game
