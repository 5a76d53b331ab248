// The companion's body in the world: she does not slide when she stands, turns toward things
// worth a look, opens the doors on her way, falls a little faster than gravity alone, makes her
// footsteps, strokes and splashes, and levels the ride she is leaving. Also the director's
// racket swing and door pause, and the least of her climb out of the water.
#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_behavior.h"
#include "game/companion/cs_chara.h"
#include "game/companion/cs_walk.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_sfx.h"
#include "game/interaction/cs_action.h"
#include "game/world/buoyancy.h"
#include "game/world/cs_door.h"
#include "game/world/cs_weather.h"

namespace game {

namespace {

constexpr float still_drag = 50.0f;  // while she stands on ground
constexpr float moving_drag = 5.0f;
constexpr float ground_ray = 0.06f;   // units below her feet
constexpr float look_torque = 38.0f;  // newton metres before her body size
constexpr float view_half = 50.0f;    // degrees either side of her facing
constexpr float scan_radius = 0.95f;  // units
constexpr float extra_fall = 0.35f;   // units per second per physics step

// One correction is enough here because the input is the difference of two yaw angles. For
// example, 340 becomes -20 and -200 becomes 160. Inputs beyond 540 degrees either way would stay
// out of range.
float wrap180(float a) {
    if (a > 180.0f) a -= 360.0f;
    if (a < -180.0f) a += 360.0f;
    return a;
}

}  // namespace

// Returns a reference, so the fallback is a static string that outlives the call. Without a
// cs_walk on her object she counts as idle.
const std::string& cs_chara::walk_state() const {
    static const std::string idle = "idle";
    const auto* w = walk_lookup_.on(owner());
    return w ? w->walk_state : idle;
}

// The whole part of the normalised time counts finished loops, so 2.35 gives 0.35. The 0 returned
// without an animator lies outside the stroke and splash windows tested below.
float cs_chara::cycle_time() const {
    engine::animator* a = anim();
    if (!a) return 0.0f;
    const float t = a->current_state(0).normalized_time;
    return t - std::floor(t);
}

// While navigation, a walk-to or swimming moves her, drag stays low and the countdown is refilled,
// so the first ground check comes 60 calls after that movement ends.
void cs_chara::f_grounding() {
    engine::rigidbody* rb = body();
    const engine::nav_agent* a = agent();
    if ((a && a->enabled()) || target_pos_counter != 0 || sit_state == posture::swimming) {
        rb_lock_counter = 60;
        if (rb) rb->drag = moving_drag;
        return;
    }
    if (!rb) return;
    // Sideways speed is wiped on each call so that she can't be pushed along or slide. Vertical
    // speed is kept, or she would hang in the air instead of falling.
    if (!rb->is_kinematic) {
        const engine::vec3 v = rb->velocity();
        rb->set_velocity({0.0f, v.y, 0.0f});
    }
    // The ray is cast once in 60 calls, and the drag it picks holds until the next check. Setting
    // the counter to 0 or 1 elsewhere brings the check on the next call.
    if (rb_lock_counter >= 1) --rb_lock_counter;
    if (rb_lock_counter != 0) return;
    rb_lock_counter = 60;
    engine::transform& t = transform();
    // The ray starts 0.01 above her origin so that it doesn't begin in the floor itself. With her
    // upright it therefore reaches 0.05 below her feet.
    const bool ground = world().system<engine::physics_world>().raycast(
        {t.position() + t.up() * 0.01f, engine::vec3(0.0f, -1.0f, 0.0f)}, ground_ray, player_mask);
    rb->drag = ground && walk_state() != "rotate" ? still_drag : moving_drag;
}

// Each call looks at the colliders around a point 0.5 above her origin, triggers included. When
// several look-at points are in view, the last one in the hit list wins.
void cs_chara::f_scan() {
    engine::transform& t = transform();
    std::vector<engine::collider*>& near = scan_hits_;
    world().system<engine::physics_world>().overlap_sphere(
        t.position() + engine::vec3(0.0f, 0.5f, 0.0f), scan_radius, near, engine::all_layers,
        engine::query_triggers::include);
    bool found = false;
    const float own_yaw = engine::to_euler(t.rotation()).y;
    for (engine::collider* c : near) {
        engine::object& o = c->owner();
        if (o.tag == "tag_action_p") {
            const engine::vec3 from =
                obj_h_dummy ? obj_h_dummy->transform().position() : t.position();
            const engine::vec3 dir = o.transform().position() - from;
            // A point right on top of her head marker gives no usable direction, so it is passed
            // over.
            if (engine::sqr_magnitude(dir) < 1e-8f) continue;
            // With the point at yaw 350 and her facing 20, the raw 330 wraps to -30, which is
            // inside the view.
            const float a = wrap180(engine::to_euler(engine::look_rotation(dir)).y - own_yaw);
            action_h_angle = a;
            if (a > -view_half && a < view_half) {
                obj_look_target = &o;
                found = true;
            } else if ((sit_state == posture::standing || sit_state == posture::swimming) &&
                       (behavior == "follow" || behavior == "wait" || behavior == "swim")) {
                // Out of view, she is turned by physics toward the point, but only in free
                // postures and behaviours. A larger body gets less torque: at bscale 0.5 the 38 is
                // halved to 19. Each collider hit adds its own push.
                if (engine::rigidbody* rb = body())
                    rb->add_torque(t.up() * (a >= view_half ? look_torque : -look_torque) /
                                   (2.0f * bscale + 1.0f));
            }
        } else if (o.tag == "tag_action" && behavior != "wait") {
            // The "wait" behaviour excluded above is the one f_wait_door sets, so she handles no
            // further door during that pause.
            const auto* spot = o.get<cs_action>();
            if (!spot || spot->action != "door") continue;
            auto* door = engine::component_on<cs_door>(o.parent());
            if (!door || door->door_state != 0 || door->move_target == 0.0f ||
                door->door_lock != "0")
                continue;
            if (cs_sfx* bank = cs_sfx::bank(); bank && bank->sfx_door && audio_src)
                audio_src->play_one_shot(bank->sfx_door, 1.0f);
            start_routine(f_wait_door());
            door->f_door();
        }
    }
    // These three postures drop the target even when a point was in view.
    if (!found || posture::any_of(sit_state,
                                  {posture::deck_chair, posture::dolphin_float, posture::in_bed})) {
        look_target_lock = 0;
        obj_look_target.reset();
    }
}

void cs_chara::f_extra_gravity() {
    engine::rigidbody* rb = body();
    if (!rb || rb->is_kinematic || sit_state == posture::swimming) return;
    engine::vec3 v = rb->velocity();
    // The lower bound leaves tiny settling speeds alone, and the upper one ends the boost near 12
    // units per second. A fall at 1.0 becomes 1.35; one at 11.9 becomes 12.25 and gets no more.
    if (v.y < -0.2f && v.y > -12.0f) {
        v.y -= extra_fall;
        rb->set_velocity(v);
    }
}

void cs_chara::f_footsteps() {
    const std::string& w = walk_state();
    const bool swimming = sit_state == posture::swimming;
    if (engine::audio_source* src = audio_fsteps.get()) {
        const gstats* her = nullptr;
        // The index is checked because it may point at no record. She then counts as shod unless
        // she is crawling.
        if (const int gf = cs_main::player.gfref;
            gf >= 0 && gf < static_cast<int>(cs_main::girls.size()))
            her = &cs_main::girls[static_cast<std::size_t>(gf)];
        const bool barefoot =
            (her && her->equip[shoes_slot] == "0") || sit_state == posture::crawling;
        // Water over her feet takes precedence over bare feet or shoes.
        const clip_ptr& clip =
            sea_level > 0.0f ? sfx_fsteps2 : (barefoot ? sfx_fsteps1 : sfx_fsteps);
        if (w != "idle" && !src->is_playing() && !swimming) {
            src->loop = true;
            src->set_clip(clip);
            src->play();
        } else if ((swimming || w == "idle") && src->is_playing()) {
            src->stop();
        }
        if (src->is_playing()) {
            // Stepping into water or changing shoes mid-walk swaps the loop at once, and the new
            // clip has to be started again.
            if (src->clip != clip) {
                src->set_clip(clip);
                src->play();
            }
            src->pitch = w == "run" ? 2.0f : 1.5f;
        }
    }
    if (swimming) {
        const float t = cycle_time();
        // The window spans a fifth of the cycle, so the 0.3 second cooldown covers it for cycles
        // up to 1.5 seconds, giving one stroke per cycle.
        if (t > 0.3f && t < 0.5f && sfx_cooldown == 0) {
            start_routine(f_sfx_cooldown());
            // The choice yields a temporary pointer, which the const reference keeps alive to the
            // end of the block.
            const clip_ptr& stroke = w == "run" ? sfx_swim : (w == "walk" ? sfx_swim1 : nullptr);
            if (stroke && audio_src) audio_src->play_one_shot(stroke, 1.0f);
        }
    }
}

void cs_chara::f_water_and_splashes() {
    const auto* buoy = buoyancy_lookup_.on(owner());
    // A depth left over after the water is gone is cleared first, since the wading test below and
    // the choice of footstep clip both read it.
    if (sea_level != 0.0f && (!buoy || !buoy->water_ref)) sea_level = 0.0f;
    const bool wading = sea_level > 0.0f && sea_level < 0.3f;
    if (!(cs_weather::f_pos_wet(transform().position()) || wading) ||
        sit_state != posture::standing || walk_state() != "run")
        return;
    // Her emitter is a child of her template; without one she splashes silently.
    auto* ps = engine::component_on<engine::particle_system>(pf_ground_splash);
    const float t = cycle_time();
    // Two windows half a cycle apart give up to two bursts per cycle, and the cooldown stops a
    // burst on every step inside a window.
    if (((t > 0.1f && t < 0.3f) || (t > 0.6f && t < 0.8f)) && ps_cooldown == 0) {
        if (ps) ps->emit(engine::random::range(15, 35));
        start_routine(f_ps_cooldown(0.2f));
    }
}

// Works over many calls while swing_stop is set. Her parent is the seat and the seat's parent is
// the ride, whose tilt about x is eased to zero before she gets up.
void cs_chara::f_level_ride() {
    engine::object* seat = owner().parent();
    if (!swing_stop || !seat) return;
    engine::object* ride = seat->parent();
    if (!ride) return;
    if (auto* rb = ride->get<engine::rigidbody>()) {
        // Kinematic, so that the simulation doesn't swing the ride back while its rotation is set
        // by hand.
        rb->is_kinematic = true;
        rb->collision_detection = engine::collision_detection_mode::continuous_speculative;
    }
    engine::transform& g = ride->transform();
    const engine::vec3 e = engine::to_euler(g.rotation());
    if (std::abs(engine::delta_angle(e.x, 0.0f)) > 0.1f) {
        // Each call removes a share of the remaining tilt: with a 0.02 second step that is 0.12,
        // so 10 degrees becomes 8.8. The 0.1 degree tolerance ends an approach that would
        // otherwise creep on.
        const float x = engine::lerp_angle(e.x, 0.0f, 6.0f * engine::time::fixed_delta());
        g.set_rotation(engine::euler(x, e.y, e.z));
        return;
    }
    swing_stop = false;
    if (sit_state == posture::riding) f_bench_up();
}

// The flag is a plain 0 or 1, so callers test it for 0 before starting this. Overlapping runs
// would let the first one clear it early.
engine::routine cs_chara::f_sfx_cooldown() {
    sfx_cooldown = 1;
    co_await engine::wait_seconds(0.3f);
    sfx_cooldown = 0;
}

engine::routine cs_chara::f_ps_cooldown(float delay) {
    ps_cooldown = 1;
    co_await engine::wait_seconds(delay);
    ps_cooldown = 0;
}

engine::routine cs_chara::f_tennis_use(engine::ref<engine::object> ball, float strength,
                                       engine::vec3 direction) {
    if (action_cooldown != 0) co_return;
    if (engine::animator* a = anim()) {
        if (a->has_state("metarig|RHandNone", 2)) a->play("metarig|RHandNone", 2, 0.0f);
        if (a->has_state("metarig|UseTennis", 4)) a->play("metarig|UseTennis", 4, 0.0f);
    }
    co_await engine::wait_seconds(0.3f);
    if (cs_sfx* bank = cs_sfx::bank(); bank && bank->sfx_tennis && audio_src)
        audio_src->play_one_shot(bank->sfx_tennis, 1.0f);
    // The ball is fetched after the wait because it may have been destroyed or switched off
    // meanwhile. In that case the swing ends without a hit and without a cooldown.
    engine::object* b = ball.get();
    if (!b || !b->active_in_hierarchy()) co_return;
    engine::transform& t = transform();
    if (auto* rb = b->get<engine::rigidbody>()) {
        // Old speed is cleared so that the impulse alone decides the flight. With a unit direction
        // and strength 0.5, the impulse is 10.
        rb->set_velocity(engine::vec3(0.0f));
        b->transform().set_position(t.position() + t.up() + t.forward());
        rb->add_force(direction * 20.0f * strength, engine::force_mode::impulse);
    }
    if (auto* src = b->get<engine::audio_source>()) src->play();
    start_routine(f_action_cooldown(1.0f));
}

engine::routine cs_chara::f_action_cooldown(float delay) {
    action_cooldown = 1;
    co_await engine::wait_seconds(delay);
    action_cooldown = 0;
}

// Holds her for one second while a door opens, with her agent off so that she doesn't walk into
// it.
engine::routine cs_chara::f_wait_door() {
    behavior_rem = behavior;
    behavior = "wait";
    agent_off();
    co_await engine::wait_seconds(1.0f);
    // Just the two walks to a goal are resumed; a behaviour such as "swim" comes back as "follow".
    // Anything written to behavior during the second is overwritten.
    behavior =
        behavior_rem == "walktobench" || behavior_rem == "walktospot" ? behavior_rem : "follow";
    // Navigation is switched back on only if her body is still non-kinematic after the pause.
    if (dynamic())
        if (auto* director = owner().get<cs_behavior>()) director->f_navmesh_enable();
}

}  // namespace game
