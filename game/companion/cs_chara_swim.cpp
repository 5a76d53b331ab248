// Her swimming: the water volumes she enters and stays in decide from their depth at her feet
// when she goes under and when she stands again, her ripples are kept on the surface, and at
// the exit the director chose she climbs out. Where she swims is the director's; the timed
// walk that carries her to the exit calls the climb on arrival.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/routine/routine.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_body.h"
#include "game/companion/cs_behavior.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/world/buoyancy.h"

namespace game {

namespace {

constexpr float dive_impulse = 150.0f;
constexpr int sea_renew = 90;  // frames the floating body keeps its water
// Lifts the ripples just clear of the surface, so they do not lie in the same plane as the water.
constexpr float ripple_lift = 0.003f;
constexpr float push_reach = 0.5f;  // units from the exit where the avatar is in her way
constexpr float push_drag = 5.0f;
constexpr int push_lock = 30;  // physics steps the avatar cannot be steered
constexpr float push_impulse = 200.0f;
constexpr float out_impulse = 100.0f;
constexpr float climb_poll = 0.1f;   // seconds
constexpr float climb_bound = 3.0f;  // seconds before a climb that never ends is finished
constexpr float beach_walk = 3.0f;   // seconds of walking out toward the world's -z
constexpr float beach_reach = 2.0f;  // units around the beach point searched on the mesh

bool is_water(const engine::object& o) { return o.name == "obj_pool" || o.name == "obj_river"; }

// Swimming, climbing out, the deck chair, the swim ring and getting on or off a float.
bool in_water_posture(int code) { return code >= posture::swimming && code <= 56; }

}  // namespace

// In a posture that already belongs to the water, entering another volume does not activate the
// floater again.
void cs_chara::on_trigger_enter(engine::collider& other) {
    engine::object& o = other.owner();
    if (!is_water(o) || in_water_posture(sit_state)) return;
    if (auto* floater = owner().get<Buoyancy>()) floater->f_activate(o);
}

// Runs for as long as she touches the water: it measures the depth, keeps the floater supplied and
// then lets swim_depth_call choose between swimming, leaving and no change.
void cs_chara::on_trigger_stay(engine::collider& other) {
    engine::object& water = other.owner();
    if (!is_water(water) || cs_main::gui_state == "kiss") return;
    auto* floater = owner().get<Buoyancy>();
    const float surface = water.transform().position().y;
    // Positive when her feet are below the surface: a surface at 2.0 and feet at 1.4 give 0.6. The
    // water object's own position has to lie at its surface for this to hold.
    sea_level = surface - transform().position().y;
    if (floater) {
        // Refilled on each call with her feet under water, so it can run out only once that stops.
        if (sea_level > 0.0f) floater->sea_delay = sea_renew;
        // Makes up for an entry that on_trigger_enter passed over because of her posture.
        if (!floater->water_ref) floater->f_activate(water);
        keep_ripples_on(surface + ripple_lift);
    }
    switch (body_common::swim_depth_call(sea_level, bscale, sit_state)) {
        case body_common::swim_call::swim:
            if (behavior == "swimup") break;  // climbing out: the water keeps her as she is
            // Both posture and behavior must say she swims. Without this test each call would
            // repeat the splash and the downward push.
            if (!(in_water_posture(sit_state) && behavior == "swim")) f_swim_down();
            if (floater) floater->water_float = true;
            break;
        case body_common::swim_call::leave:
            start_routine(f_swim_cancel());
            if (floater) floater->water_float = false;
            break;
        case body_common::swim_call::none:
            break;
    }
}

// Needs a Buoyancy on her, which the caller has checked. Having no particle system is fine.
void cs_chara::keep_ripples_on(float height) {
    const auto* floater = owner().get<Buoyancy>();
    auto* ps = engine::component_on<engine::particle_system>(floater->pf_ripple);
    if (!ps) return;
    const engine::transform& at = ps->owner().transform();
    for (engine::particle& p : ps->particles()) {
        if (ps->space == engine::simulation_space::world) {
            p.position.y = height;
            continue;
        }
        // Local particles go to world space and back, because under a tilted or scaled emitter
        // their own y is not the world's height.
        engine::vec3 world_pos = at.transform_point(p.position);
        world_pos.y = height;
        p.position = at.inverse_transform_point(world_pos);
    }
}

void cs_chara::f_swim_down() {
    hand_empty();
    splash();
    start_routine(f_ps_cooldown(0.2f));
    const float yaw = engine::to_euler(transform().rotation()).y;
    // Only the yaw is kept. This must precede the push below, which follows her own up axis and
    // would otherwise go sideways if she were tilted.
    transform().set_rotation(engine::euler(0.0f, yaw, 0.0f));
    f_rb_reset();
    sit_state = posture::swimming;
    behavior = "swim";
    agent_off();
    play("metarig|SwimIdle");
    if (engine::rigidbody* rb = body())
        rb->add_force(-transform().up() * dive_impulse, engine::force_mode::impulse);
    if (auto* director = owner().get<cs_behavior>()) director->f_swim_rand();
}

void cs_chara::splash() {
    // The cooldown silences only the sound, and each call starts it anew. f_swim_up plays the
    // sound directly and is not held back by it.
    if (sfx_cooldown != 1)
        if (auto* src = audio_src.get(); src && sfx_splash) src->play_one_shot(sfx_splash, 1.0f);
    start_routine(f_sfx_cooldown());
}

// Posture and clip change before the first wait, but behavior is read half a second later, so a
// change made in between decides which way she goes on.
engine::routine cs_chara::f_swim_cancel() {
    sit_state = posture::standing;
    f_rb_reset();
    splash();
    cross_fade("metarig|AAAIdle", 0.2f);
    co_await engine::wait_seconds(0.5f);
    restore_hold();
    if (behavior == "swimup") {
        behavior = "beachup";
        cs_main::walk_spot = target_bench;
        if (engine::nav_agent* a = agent()) {
            a->set_enabled(true);
            const engine::transform& t = transform();
            // Three units toward -z and one up: from (10, 0, 5) while upright the search centres
            // on (10, 1, 2).
            const engine::vec3 beach = t.position() + engine::vec3(0.0f, 0.0f, -3.0f) + t.up();
            const engine::nav_hit hit =
                world().system<engine::nav_world>().sample_position(beach, beach_reach);
            // With no mesh point in reach no destination is set, yet she still waits out the beach
            // walk before following.
            if (hit.found) a->set_destination(hit.position);
            a->stopping_distance = 0.0f;
        }
        co_await engine::wait_seconds(beach_walk);
        behavior = "follow";
    } else if (behavior == "swim") {
        behavior = "follow";
    }
}

// Ends a swim when the floater has lost its water without on_trigger_stay having called for
// leaving.
void cs_chara::f_swim_end_check() {
    if (sit_state != posture::swimming) return;
    const auto* floater = owner().get<Buoyancy>();
    if (!floater || floater->water_float) return;
    // With no more contact nobody would update the depth, and a stale value would keep f_sit from
    // letting her sit on the ground.
    sea_level = 0.0f;
    start_routine(f_swim_cancel());
}

// First half of the climb: sets up the timed walk to the exit's trigger_spot. If the exit or that
// child is missing, she stays in the swimming posture and nothing else changes.
void cs_chara::f_swim_up_pre() {
    if (sit_state != posture::swimming) return;
    engine::object* exit = target_bench.get();
    engine::object* spot = exit ? exit->find_child("trigger_spot") : nullptr;
    if (!spot) {
        engine::log::warn("cs_chara: the swim exit '", exit ? exit->name : std::string("none"),
                          "' has no trigger_spot; she keeps swimming");
        return;
    }
    sit_state = posture::swimming_to_exit;
    f_enable_kinematic();
    body_common::swim_exit_goal(spot->transform(), bscale, target_rot, target_pos);
    target_pos_counter = body_common::swim_exit_steps;
}

// Second half, once she has arrived. If the exit is gone by now, her own position serves as the
// place to stand.
void cs_chara::f_swim_up() {
    engine::object* exit = target_bench.get();
    if (auto* floater = owner().get<Buoyancy>()) floater->f_splash_delay(0.5f);
    if (auto* src = audio_src.get(); src && sfx_splash) src->play_one_shot(sfx_splash, 1.0f);
    play("metarig|SwimUp");
    f_enable_kinematic();
    sit_state = posture::climbing_out;
    const engine::vec3 out = exit ? exit->transform().position() : transform().position();
    // An avatar within half a unit of the exit is pushed along her facing. The raised drag slows
    // it again, and the lock keeps steering from working against the push.
    if (engine::object* p = player();
        p && engine::distance(p->transform().position(), out) < push_reach) {
        if (auto* rb = p->get<engine::rigidbody>()) {
            rb->drag = push_drag;
            rb->add_force(transform().forward() * push_impulse, engine::force_mode::impulse);
        }
        if (auto* avatar = p->get<cs_body>()) avatar->target_pos_counter = push_lock;
    }
    start_routine(f_swim_up_after(out));
}

// The position is taken by value because the routine outlives the call that started it; a
// reference to the caller's local would dangle after the first wait.
engine::routine cs_chara::f_swim_up_after(engine::vec3 out) {
    const float started = engine::time::time();
    for (;;) {
        // Waiting comes before the first look, so the progress is not read in the same moment the
        // climb clip was started.
        co_await engine::wait_seconds(climb_poll);
        const engine::animator* a = anim();
        if (a && a->layer_count() > 0 && a->current_state(0).normalized_time > 0.99f) break;
        if (engine::time::time() - started >= climb_bound) {
            engine::log::warn("cs_chara: the climb out did not end within ", climb_bound,
                              " s (no \"metarig|SwimUp\" to finish?); she stands at the exit");
            break;
        }
    }
    if (auto* floater = owner().get<Buoyancy>()) floater->water_float = false;
    sea_level = 0.0f;
    sit_state = posture::standing;
    // Placed at the exit while still kinematic. Physics is handed back only afterwards, and the
    // push comes later still, since an impulse does not move a kinematic body.
    transform().set_position(out);
    play("metarig|AAAIdle");
    f_disable_kinematic();
    co_await engine::wait_seconds(0.1f);
    restore_hold();
    if (engine::rigidbody* rb = body())
        rb->add_force(transform().forward() * out_impulse, engine::force_mode::impulse);
    co_await engine::wait_seconds(0.1f);
    // Changed last: while behavior is still "swimup", on_trigger_stay does not send her back into
    // swimming at the water's edge.
    behavior = "follow";
}

}  // namespace game
