/*
 * Runs one shift of paid cafe work from its start to the settlement. f_event_start clears the
 * counters, swaps the player's bag, records this cafe in shift_cafe and starts f_npc_loop, which
 * brings in customers for as long as cs_main::vr stays vr_cafe_job. f_event_end and on_disable
 * both test that mode before they give the bag back and then clear it, so the bag is restored once
 * per shift. The score and the counts are statics that other town code changes while the shift
 * runs.
 */
#include "game/town/cs_cafe.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/statics.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/lookup.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_body.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_alerter.h"
#include "game/dialogue/cs_message.h"
#include "game/interaction/cs_action.h"
#include "game/looks/cs_customize.h"
#include "game/town/cs_npc.h"
#include "game/town/cs_npc_create.h"
#include "game/world/cs_door.h"

namespace game {

namespace {
constexpr float customer_every = 30.0f;  // seconds between the customer checks
constexpr int most_inside = 3;           // customers in the cafe at once
constexpr int most_per_shift = 5;
constexpr int most_pay = 10000;      // yen
constexpr float pillow_lift = 0.4f;  // metres above the return spot
constexpr int door_closing = 3;      // cs_door::door_state

template <class A>
const std::string& pick(const A& list) {
    // The range leaves out its upper bound, so a list of 4 gives an index from 0 to 3. The list
    // must hold at least one entry.
    return list[static_cast<std::size_t>(engine::random::range(0, static_cast<int>(list.size())))];
}
}  // namespace

void cs_cafe::reset_statics() {
    npc_active = 0;
    cafe_orders = 0;
    cafe_score = 0;
    cafe_array.fill("0");
    cafecook_array.fill("0");
    shift_cafe.reset();
}

namespace {
// Initialising this constant registers the reset, so it needs no cafe object to exist. The statics
// belong to the class and outlive each cafe.
const bool registered = engine::statics::on_reset(&cs_cafe::reset_statics);
}

engine::object* cs_cafe::job_spot() const { return owner().find_child("trigger_arubaito"); }

void cs_cafe::on_awake() {
    f_cafe_clear();
    engine::set_active(cafe_storage, false);
    // f_event_end sets limits[2] to 1, so a cafe that wakes after a finished shift hides its job
    // spot.
    if (cs_main::player.limits[2] > 0) engine::set_active(job_spot(), false);
}

// The shift left unfinished (the scene unloads, the cafe goes away): the player keeps the own
// bag, with neither pay nor the day's flag.
void cs_cafe::on_disable() {
    // After a normal end f_event_end has already cleared both, and another cafe fails the first
    // test. Without this return, a cafe that never ran a shift would overwrite the player's bag
    // with its own remember_inventory, which holds only "0" entries.
    if (shift_cafe.get() != this || cs_main::vr != vr_cafe_job) return;
    cs_main::storage.inventory = remember_inventory;
    cs_main::vr = vr_none;
    shift_cafe.reset();
    if (cs_main* m = cs_main::manager()) m->f_vr_disable();
}

// The pointer leads into the cafe component itself, so it must not be kept past the shift or the
// cafe's lifetime.
const cs_cafe::bag* cs_cafe::player_bag() {
    const cs_cafe* c = shift_cafe.get();
    return c && cs_main::vr == vr_cafe_job ? &c->remember_inventory : nullptr;
}

std::array<int, 6>& cs_cafe::f_array_shuffle(std::array<int, 6>& array) {
    // j stays below i, so no entry keeps its place: the tables come in one cycle.
    for (int i = static_cast<int>(array.size()) - 1; i >= 1; --i) {
        // From {0, 1, 2, 3, 4, 5}, i = 5 with j = 2 gives {0, 1, 5, 3, 4, 2}. The last place is
        // then settled, and later rounds touch only the places before it.
        const int j = engine::random::range(0, i);
        std::swap(array[static_cast<std::size_t>(i)], array[static_cast<std::size_t>(j)]);
    }
    return array;
}

// Brings the shift back to zero but leaves remember_inventory and shift_cafe alone, so it neither
// saves nor restores the player's bag.
void cs_cafe::f_cafe_clear() {
    cafe_inventory.fill("0");
    cafe_inventory[0] = "99801";
    cafe_inventory[1] = "99802";
    cafe_inventory[2] = "99803";
    cafe_inventory[3] = "99804";
    cafe_array.fill("0");
    cafecook_array.fill("0");
    cafe_score = 0;
    cafe_orders = 0;
    npc_active = 0;
    npc_count = 0;
    table_list = {0, 1, 2, 3, 4, 5};
    f_array_shuffle(table_list);
}

void cs_cafe::f_show_job(bool on) {
    engine::set_active(block_entrance, on);
    engine::set_active(block_kitchen, !on);
    engine::set_active(cafe_storage, on);
    engine::set_active(npc_waitress, !on);
}

void cs_cafe::f_event_start() {
    f_cafe_clear();
    // Held and worn things stop knocking loose objects about, from the first shift on.
    world().system<engine::physics_world>().ignore_layer_collision(layer_worn, layer_loose, true);
    // The refusal comes before the stamina, the mode and the bag are touched, so nothing has to be
    // undone.
    if (cs_main::player.limits[2] > 0) {
        cs_message::f_gui_req("eventlock", 1);
        return;
    }
    const auto* spot = engine::component_on<cs_action>(cs_main::date_spot);
    // The spot stores its cost as a positive number, so a cost of 20 is passed on as -20. A
    // missing spot costs nothing.
    cs_main::f_stamina_effect(spot ? -spot->stamina : 0);
    cs_main::vr = vr_cafe_job;
    if (cs_main* m = cs_main::manager()) {
        m->f_vr_activate();
        m->f_arubaito1_update(cafe_score);
    }
    cs_message::f_gui_announce("getready", 1);
    f_show_job(true);
    // vr must already be vr_cafe_job here, because the routine ends as soon as it finds another
    // mode.
    start_routine(f_npc_loop());
    // This copy has to come before the swap on the next line, or the player's own items would be
    // lost.
    remember_inventory = cs_main::storage.inventory;
    cs_main::storage.inventory = cafe_inventory;
    shift_cafe = this;
    if (world().find("obj_chara")) {
        cs_main::walk_spot = owner().find_child("obj_cafe_sofa/trigger_bench/trigger_cspot");
        if (!cs_main::walk_spot)
            engine::log::warn("cafe ", owner().name, ": no sofa place for the companion");
        cs_chara::behavior = "walktospot";
    }
}

engine::routine cs_cafe::f_npc_loop() {
    while (cs_main::vr == vr_cafe_job) {
        // A full cafe skips the turn instead of queueing it. With three inside at 90 s and one
        // rising at 100 s, the next customer comes at 120 s. After the fifth the loop goes on
        // without creating until the mode changes.
        if (npc_active < most_inside && npc_count < most_per_shift) f_customer_create();
        co_await engine::wait_seconds(customer_every);
    }
}

// Each early return leaves both counts unchanged, so a failed attempt uses up no table and the
// loop tries again at its next turn.
void cs_cafe::f_customer_create() {
    engine::object* tpl = pf_npc.get();
    engine::object* door = wp_customer.get();
    if (!tpl || !door) {
        engine::log::warn("cafe ", owner().name, ": no customer template or customer waypoints");
        return;
    }
    engine::object* made = world().instantiate(*tpl, door->transform().position(),
                                               door->transform().rotation(), &owner());
    if (!made) return;
    made->name = "npc_customer";
    auto* npc = made->get<cs_npc>();
    if (!npc) {
        engine::log::warn("cafe ", owner().name, ": the customer template carries no townsperson");
        world().destroy(made);
        return;
    }
    // npc_count is still the number made before this one. With a table_list of {3, 5, 0, 1, 4, 2}
    // the third customer reads index 2 and gets table 0. Five customers use indices 0 to 4 of the
    // six, so no table repeats.
    npc->npc_wp_id = table_list[static_cast<std::size_t>(npc_count)];
    npc->behavior = "customer";
    npc->obj_wp = wp_customer;
    npc->npc_name = pick(cs_npc_create::name_array);
    const int size = engine::random::range(0, 3);
    npc->clothes_array[tights_slot] = pick(cs_npc_create::tights_array);
    npc->clothes_array[shoes_slot] = pick(cs_npc_create::shoes_array);
    npc->clothes_array[tail_slot] = "0";
    npc->clothes_array[hat_slot] = "0";
    if (auto* face = made->get<cs_customize>()) {
        // The size is 0, 1 or 2, which gives a bscale of 0, 0.05 or 0.10.
        face->bscale = 0.05f * static_cast<float>(size);
        face->hair = pick(cs_npc_create::hair_array);
        face->hcolor = pick(cs_npc_create::hair_col_array);
    }
    // The template is inactive, so the copy is switched on only after its table, behaviour and
    // looks are filled in.
    made->set_active(true);
    npc_count += 1;
    npc_active += 1;
}

void cs_cafe::f_event_end() {
    // A second call finds the mode already cleared and returns, so the shift cannot pay twice.
    if (cs_main::vr != vr_cafe_job) return;
    cs_main::player.limits[2] = 1;
    cs_main::vr = vr_none;
    cs_main::gui_state = "none";
    cs_main* m = cs_main::manager();
    if (m) m->f_close_all();
    cs_message::f_gui_announce("victory", 1);
    // A score of -300 becomes 0 and pays nothing, and 12,500 becomes 10,000.
    cafe_score = std::clamp(cafe_score, 0, most_pay);
    if (cafe_score > 0) {
        cs_main::f_money_update(cafe_score);
        if (cs_alerter* alerts = cs_alerter::instance()) alerts->f_alert("90003", "item");
    }
    f_show_job(false);
    if (auto* door = engine::component_on<cs_door>(cafe_door)) door->door_state = door_closing;
    if (auto* waitress = engine::component_on<cs_npc>(npc_waitress)) waitress->f_serve_return();
    // Whatever the cafe's bag holds by now, cookware or dishes, is dropped by this assignment.
    cs_main::storage.inventory = remember_inventory;
    shift_cafe.reset();
    cs_main::date_spot.reset();
    engine::object* player = m ? m->obj_player.get() : world().find("obj_player");
    if (engine::object* spot = job_spot(); spot && player)
        player->transform().set_position(spot->transform().position());
    f_partner_home();
}

// A companion is warped to the return spot, while the pillow partner is a loose object that has to
// be put down by hand. With no partner there is nothing to move.
void cs_cafe::f_partner_home() {
    const int gf = cs_main::player.gfref;
    if (gf == no_partner) return;
    engine::object* home = return_spot.get();
    if (gf != pillow_partner) {
        if (auto* chara = engine::component_on<cs_chara>(world().find("obj_chara"))) {
            if (!home) engine::log::warn("cafe ", owner().name, ": no return spot");
            chara->f_spot_warp(return_spot);
        }
        return;
    }
    cs_main* m = cs_main::manager();
    engine::object* pillow = world().find("pf_pillow");
    // With no pillow in the world, or when f_check_pillow reports 1, nothing is laid down and the
    // player's body restores the pillow instead.
    if (!pillow || (m && m->f_check_pillow() == 1)) {
        if (auto* body = engine::component_on<cs_body>(m ? m->obj_player.get() : nullptr))
            body->f_pillow_restore();
        return;
    }
    if (!home) {
        engine::log::warn("cafe ", owner().name, ": no return spot for the pillow");
        return;
    }
    const engine::transform& at = home->transform();
    pillow->set_parent(nullptr);
    // The lift follows the spot's own up direction, so a tilted spot moves the pillow along its
    // tilt. Detaching it first keeps it from following its former parent.
    pillow->transform().set_position_and_rotation(at.position() + at.up() * pillow_lift,
                                                  at.rotation());
    if (auto* rb = pillow->get<engine::rigidbody>()) {
        // The pillow is handed back to the physics, so it drops from the lifted position. Its
        // collider is switched on below so that it can land.
        rb->is_kinematic = false;
        rb->collision_detection = engine::collision_detection_mode::continuous_dynamic;
        rb->interpolation = engine::rigidbody_interpolation::interpolate;
    }
    if (auto* col = pillow->get<engine::collider>()) col->set_enabled(true);
}

}  // namespace game
