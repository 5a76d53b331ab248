// Swimming: the avatar's handlers for the water volumes it enters and stays in, going under
// when the water is deeper than its body allows, coming out when it gets shallow, climbing out
// at an exit spot, and the splashes and ripples of running and riding a swim ring. The same
// entry handler ends the 100 m race at its finish and takes fireball hits.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/routine/routine.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_clothes.h"
#include "game/minigames/cs_100m.h"
#include "game/world/buoyancy.h"
#include "game/world/cs_weather.h"

namespace game {

namespace {

constexpr float swim_radius = 0.55f;
constexpr float swim_height = 1.6f;
// Applied once by f_swim_down, downward along the body's own up axis, to push it under as the swim
// begins.
constexpr float dive_impulse = 150.0f;
constexpr int sea_renew = 90;  // frames the floating body keeps its water

// Water is known by the object's name alone, and both trigger handlers rely on this test, so a new
// kind of water volume has to be added here to be swum in.
bool is_water(const engine::object& o) { return o.name == "obj_pool" || o.name == "obj_river"; }

// The postures the water may turn into swimming: all but swimming itself and the floats.
bool may_swim(int code) { return code < posture::swimming || code >= posture::dolphin_float; }

engine::particle_system* emitter_of(engine::object* o) {
    return engine::component_on<engine::particle_system>(o);
}

}  // namespace

// Sorts what was touched by its object's name, one branch each for finish line, water and
// fireball. Entering water only hands it to the floating part; the posture changes later, in
// on_trigger_stay, once the depth is known.
void cs_body::on_trigger_enter(engine::collider& other) {
    engine::object& o = other.owner();
    if (o.name == "trigger_finish") {
        if (cs_main::vr == vr_race)
            if (auto* race = engine::component_on<cs_100m>(o.parent())) race->f_event_end();
        return;
    }
    if (is_water(o)) {
        // A body already swimming, or in a posture coded between swimming and dolphin_float, is
        // not activated again on entry.
        if (may_swim(sit_state))
            if (auto* floater = owner().get<Buoyancy>()) floater->f_activate(o);
        return;
    }
    // With no hit points left the hit is ignored entirely: nothing is subtracted and the fireball
    // stays in the world.
    if ((o.name == "pf_fireball" || o.name == "pf_fireball1") && cs_main::player.hp >= 1) {
        if (engine::object* expl = o.find_child("ps_expl")) {
            // The explosion is taken off the fireball before the ball is destroyed, so that it can
            // outlive it.
            expl->set_parent(nullptr, true);
            expl->set_active(true);
        }
        world().destroy(engine::ref<engine::object>(&o));
        if (cs_main* m = cs_main::manager()) m->f_hp_update(-1);
    }
}

// Measures the depth while the body is in water and lets swim_depth_call choose between starting
// to swim, leaving the water and changing nothing. The "kiss" screen suspends all of this, so
// sea_level then keeps its last value.
void cs_body::on_trigger_stay(engine::collider& other) {
    engine::object& water = other.owner();
    if (!is_water(water) || cs_main::gui_state == "kiss") return;
    auto* floater = owner().get<Buoyancy>();
    // Height of the water object's origin above the avatar's own: water at 2.0 and an avatar at
    // 1.2 give 0.8, and a negative value means the avatar stands above the surface.
    sea_level = water.transform().position().y - transform().position().y;
    if (floater) {
        if (sea_level > 0.0f) floater->sea_delay = sea_renew;
        // Catches a floating part that has no water yet, for instance when the entry handler
        // passed it over because of the posture.
        if (!floater->water_ref) floater->f_activate(water);
    }
    switch (body_common::swim_depth_call(sea_level, bscale, sit_state)) {
        case body_common::swim_call::swim:
            // f_swim_down sets the swimming posture, which may_swim refuses, so the dive and its
            // impulse are not repeated while the avatar stays in the water.
            if (may_swim(sit_state)) f_swim_down();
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

// Turns whatever posture the body had into swimming: the hand is emptied first, then the body is
// set upright, given the swimming capsule and pushed down. f_swim_cancel or f_swim_up_after brings
// the held item back.
void cs_body::f_swim_down() {
    // The first three characters of the hand's value, so "90700/35" gives "907"; "0" stands for an
    // empty hand.
    const std::string category = cs_main::player.equip[hand_slot] == "0"
                                     ? "0"
                                     : cs_main::player.equip[hand_slot].substr(0, 3);
    auto* clothes = owner().get<cs_clothes>();
    // These two categories go through the manager's drop. For other items only the visible hold is
    // changed to "0" and the equip entry is not touched here.
    if (category == "902" || category == "906") {
        if (cs_main* m = cs_main::manager()) m->f_item_drop_pre(1);
    } else if (cs_main::player.equip[hand_slot] != "0" || (clothes && clothes->obj_hold)) {
        if (clothes) clothes->f_change_hold("0");
        if (sfx_cooldown == 0)
            if (auto* src = audio_src.get(); src && sfx_splash)
                src->play_one_shot(sfx_splash, 1.0f);
    }
    start_routine(f_sfx_cooldown());
    start_routine(f_ps_cooldown(0.2f));
    // Only the yaw survives: a body at pitch 20, yaw 90, roll 5 ends at 0, 90, 0. The push further
    // down relies on this, since it follows the body's own axis.
    const float yaw = engine::to_euler(transform().rotation()).y;
    transform().set_rotation(engine::euler(0.0f, yaw, 0.0f));
    cs_main::bench_spot = {};
    f_rb_reset();
    sit_state = posture::swimming;
    f_play0("metarig|SwimIdle");
    caps_center = 0.8f;
    if (auto* capsule = owner().get<engine::capsule_collider>()) {
        capsule->radius = swim_radius;
        capsule->height = swim_height;
        capsule->direction = 1;
        // Half of the 1.6 height is 0.8, which puts the capsule's bottom at the origin before the
        // shoe and scale offsets lower it. A shoes_offset of 0.05 alone gives a centre of 0.75.
        capsule->center = {0.0f, caps_center - shoes_offset - scale_offset, 0.0f};
    }
    if (auto* rb = rb_comp.get())
        rb->add_force(-transform().up() * dive_impulse, engine::force_mode::impulse);
    if (cs_camera* cam = world().find_component<cs_camera>()) cam->f_default_height();
}

// The way out through shallow water, without a climb. The posture changes at the start, while the
// held item returns only after half a second, when the 0.2 s fade to idle is over.
engine::routine cs_body::f_swim_cancel() {
    sit_state = posture::standing;
    f_rb_reset();
    if (sfx_cooldown == 0)
        if (auto* src = audio_src.get(); src && sfx_splash) src->play_one_shot(sfx_splash, 1.0f);
    start_routine(f_sfx_cooldown());
    if (auto* anim = animator_comp.get(); anim && anim->has_state("metarig|AAAIdle", 0))
        anim->cross_fade_fixed("metarig|AAAIdle", 0.2f, 0);
    co_await engine::wait_seconds(0.5f);
    if (auto* clothes = owner().get<cs_clothes>()) clothes->f_restore_hold();
    if (cs_camera* cam = world().find_component<cs_camera>())
        cam->start_routine(cam->f_def_height());
}

// First half of leaving at an exit: picks the goal by the water's edge and sets the step counter,
// while f_swim_up plays the climb itself. target_bench must already refer to the exit object.
void cs_body::f_swim_up_pre() {
    if (sit_state != posture::swimming) return;
    auto* anim = animator_comp.get();
    // The exit is refused while the base layer plays anything but the two swim states; without an
    // animator or layers this check is passed over.
    if (anim && anim->layer_count() > 0 && !anim->current_state(0).is_tag("swim_idle") &&
        !anim->current_state(0).is_tag("swim_run"))
        return;
    engine::object* exit = target_bench.get();
    engine::object* spot = exit ? exit->find_child("trigger_spot") : nullptr;
    if (!spot) {
        engine::log::warn("swim exit without trigger_spot");
        return;
    }
    // From here the posture is no longer swimming, so a repeated call returns at the first check
    // instead of restarting the approach.
    sit_state = posture::swimming_to_exit;
    f_enable_kinematic();
    f_capsule_reset();
    body_common::swim_exit_goal(spot->transform(), bscale, target_rot, target_pos);
    target_pos_counter = body_common::swim_exit_steps;
}

void cs_body::f_swim_up() {
    engine::object* exit = target_bench.get();
    engine::object* spot = exit ? exit->find_child("trigger_spot") : nullptr;
    if (!spot) return;
    if (cs_camera* cam = world().find_component<cs_camera>()) {
        // The body is moved only when the climb has ended, so the camera watches the spot until
        // f_swim_up_after gives it back to the avatar.
        cam->camera_target = spot;
        cam->f_fix_camheight(&owner(), spot);
    }
    if (auto* floater = owner().get<Buoyancy>()) floater->f_splash_delay(0.5f);
    if (auto* src = audio_src.get(); src && sfx_splash) src->play_one_shot(sfx_splash, 1.0f);
    f_play0("metarig|SwimUp");
    f_enable_kinematic();
    sit_state = posture::climbing_out;
    // The climb starts at the spot by the water's edge and ends standing at the exit itself.
    start_routine(f_swim_up_after(exit->transform().position()));
}

// Waits out the climb animation and only then moves the body to where it stands. The position
// comes by value, so a later change of target_bench cannot affect it.
engine::routine cs_body::f_swim_up_after(engine::vec3 stand) {
    // Gives the climb state time to take over; the time of the state before it could already be
    // past 0.99 and end the loop at once.
    co_await engine::wait_seconds(0.1f);
    for (;;) {
        auto* anim = animator_comp.get();
        if (!anim || anim->layer_count() == 0 || anim->current_state(0).normalized_time > 0.99f)
            break;
        co_await engine::wait_seconds(0.1f);
    }
    if (auto* floater = owner().get<Buoyancy>()) floater->water_float = false;
    sea_level = 0.0f;
    sit_state = posture::standing;
    // The body is placed while still kinematic, and physics gets it back only afterwards.
    transform().set_position(stand);
    f_play0("metarig|AAAIdle");
    f_disable_kinematic();
    if (cs_camera* cam = world().find_component<cs_camera>()) {
        // The old target is kept before it is overwritten because f_fix_camheight takes both the
        // old and the new one.
        engine::ref<engine::object> old = cam->camera_target;
        cam->camera_target = &owner();
        cam->f_fix_camheight(old, &owner());
    }
    co_await engine::wait_seconds(0.1f);
    if (auto* clothes = owner().get<cs_clothes>()) clothes->f_restore_hold();
}

// Ground splashes and ripples share ps_cooldown: each burst here needs it at zero and starts it
// again for 0.2 s. The ring's bow splash is the exception and is thinned by chance instead.
void cs_body::f_splashes() {
    // Most steps splash nothing: the ripple emitter is looked up only for one that may.
    const auto ripple_emitter = [this]() -> engine::particle_system* {
        auto* floater = owner().get<Buoyancy>();
        return floater ? emitter_of(floater->pf_ripple.get()) : nullptr;
    };
    const bool rain =
        (cs_weather::weather == 3 || cs_weather::weather == 4) && !cs_weather::under_roof;
    if ((rain || (sea_level > 0.0f && sea_level < 0.3f)) && sit_state == posture::standing &&
        walk_state == "run") {
        auto* anim = animator_comp.get();
        // Keeps the fraction of the current loop, so 3.7 becomes 0.7. Without an animator the
        // phase is 0, which lies outside both windows below, and nothing splashes.
        const float phase = anim && anim->layer_count() > 0
                                ? std::fmod(anim->current_state(0).normalized_time, 1.0f)
                                : 0.0f;
        engine::particle_system* ripples = ripple_emitter();
        // Made once as a child of the avatar and then reused. While the weather has no template to
        // offer, the next qualifying call tries again.
        if (!pf_ground_splash)
            if (engine::object* tmpl = cs_weather::pf_ground_splash.get()) {
                engine::object* made = world().instantiate(*tmpl, transform().position(),
                                                           transform().rotation(), &owner());
                pf_ground_splash = made;
            }
        // Two windows half a loop apart, so one pass of the run animation can splash twice.
        const bool window = (phase > 0.1f && phase < 0.3f) || (phase > 0.6f && phase < 0.8f);
        if (window && ps_cooldown == 0) {
            if (auto* ps = emitter_of(pf_ground_splash.get()))
                ps->emit(engine::random::range(15, 35));
            if (sea_level > 0.0f && ripples) ripples->emit(2);
            start_routine(f_ps_cooldown(0.2f));
        }
    }
    if (sea_level > 0.3f && walk_state == "run" && ps_cooldown == 0) {
        if (auto* ripples = ripple_emitter()) ripples->emit(2);
        start_routine(f_ps_cooldown(0.2f));
    }
    if (sit_state == posture::swim_ring) f_ring_splashes(ripple_emitter());
}

// Expects the avatar to hang under a seat that hangs under the ring; with either missing it does
// nothing.
void cs_body::f_ring_splashes(engine::particle_system* ripples) {
    engine::object* seat = owner().parent();
    engine::object* ring = seat ? seat->parent() : nullptr;
    if (!ring) return;
    auto* rb = ring->get<engine::rigidbody>();
    // Only motion along the ring's facing counts: drifting sideways at 4 gives 0 and moving
    // backwards gives a negative value, so neither throws a splash.
    const float ahead =
        rb ? glm::dot(rb->velocity(), ring->transform().forward()) : 0.0f;  // own frame's z
    if (auto* ps = emitter_of(ring->find_child("ps_splash"))) {
        if (ahead > 3.0f) {
            if (engine::random::range(0, 4) == 0) ps->emit(engine::random::range(3, 10));
        } else if (ahead > 1.0f) {
            if (engine::random::range(0, 5) == 0) ps->emit(engine::random::range(1, 5));
        }
    }
    if (sea_level > 0.05f && (walk_state == "walk" || walk_state == "rotate") && ps_cooldown == 0) {
        if (ripples) {
            engine::transform& rt = ripples->owner().transform();
            const engine::transform& t = transform();
            // One emitter serves both sides: it is moved 0.7 behind and 0.5 to the left, then to
            // the right, emitting once at each place.
            rt.set_position(t.position() - t.forward() * 0.7f - t.right() * 0.5f);
            ripples->emit(1);
            rt.set_position(t.position() - t.forward() * 0.7f + t.right() * 0.5f);
            ripples->emit(1);
            // Put back on the avatar, or the ripples f_splashes emits later would come from the
            // right-hand spot.
            rt.set_position(t.position());
        }
        if (auto* own = ring->get<Buoyancy>())
            if (auto* ps = emitter_of(own->pf_ripple.get())) ps->emit(1);
        start_routine(f_ps_cooldown(0.2f));
    }
}

}  // namespace game
