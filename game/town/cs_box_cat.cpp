/*
 * Drives one box cat through routines and a frame step. f_begin fetches the parts and starts
 * f_action, which every 0.5 s lets f_check measure the distance, choose between walking and
 * standing, and start f_attack. on_update works between those checks: it flies the fireball,
 * switches the animation and turns the cat, using the distance from the last check. Water balls
 * lower hp in on_collision_enter; at 0 the cat is hidden at once, and f_action removes the object
 * later.
 */
#include "game/town/cs_box_cat.h"

#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/codes.h"

namespace game {

namespace {
constexpr float check_every = 0.5f;    // seconds
constexpr float start_calm = 1.0f;     // seconds without attacks after creation
constexpr float attack_rest = 5.0f;    // seconds between throws
constexpr float removal_delay = 1.5f;  // seconds from the check after the defeat
constexpr float hunt_range = 65.0f;    // units
constexpr float stand_range = 10.0f;   // within this a visible player makes the cat stand
constexpr float throw_range = 15.0f;
constexpr float turn_range = 11.0f;
constexpr float turn_share = 0.1f;     // of the way toward facing the player, each frame
constexpr float fireball_step = 0.3f;  // units per 1/50 s: 15 units per second
constexpr float sample_reach = 5.0f;   // units around the player
constexpr float stop_short = 0.5f;     // stopping distance, units
constexpr float moving = 0.01f;        // units per second
constexpr int walkable_area = 1;       // nav area mask of the walkable ground
// The sight line passes the avatar, the second pass-through layer and the cats.
const engine::layer_mask sight_mask =
    engine::all_layers_but({layer_player, layer_pass2, layer_creature});

// The first skinned mesh below the cat, not on the cat itself.
engine::skinned_mesh_renderer* first_skin(const engine::object& cat) {
    for (engine::object* child : cat.children())
        if (auto* s = child->get_in_children<engine::skinned_mesh_renderer>(true)) return s;
    return nullptr;
}
}  // namespace

void cs_box_cat::on_start() { start_routine(f_begin()); }

engine::routine cs_box_cat::f_begin() {
    // Set before f_action starts, because its first checks fall within the calm second and could
    // otherwise throw.
    cooldown = 1;
    navmesh_comp = engine::ref<engine::nav_agent>(owner().get<engine::nav_agent>());
    animator_comp = engine::ref<engine::animator>(owner().get_in_children<engine::animator>(true));
    audio_src = engine::ref<engine::audio_source>(owner().get<engine::audio_source>());
    obj_player = engine::ref<engine::object>(world().find("obj_player"));
    ps_hit = engine::ref<engine::object>(owner().find_child("ps_hit"));
    if (obj_player) start_routine(f_action());
    co_await engine::wait_seconds(start_calm);
    cooldown = 0;
}

engine::routine cs_box_cat::f_action() {
    for (;;) {
        // hp is tested only between checks, so the object goes about 1.5 to 2 s after the last
        // hit: up to 0.5 s until this test, then the delay.
        if (hp <= 0) {
            co_await engine::wait_seconds(removal_delay);
            // The ball is moved by this cat's on_update and would hang in the air without it.
            world().destroy(tmp_fireball);
            world().destroy(&owner());
            co_return;
        }
        f_check();
        co_await engine::wait_seconds(check_every);
    }
}

// Tests a line between points half a unit above both origins, along the cat's own up; any hit
// within the mask means hidden. obj_player must be set, which f_check makes sure of.
bool cs_box_cat::f_sees_player() const {
    const engine::vec3 up = transform().up() * 0.5f;
    const engine::vec3 from = obj_player->transform().position() + up;
    const engine::vec3 to = transform().position() + up;
    return !world().system<engine::physics_world>().linecast(from, to, sight_mask,
                                                             engine::query_triggers::ignore);
}

void cs_box_cat::f_walk_after_player() {
    engine::nav_agent* agent = navmesh_comp.get();
    if (!agent) return;
    // The agent may be off from standing near the player, so it is switched on before it gets a
    // new goal.
    agent->set_enabled(true);
    const engine::nav_hit h = world().system<engine::nav_world>().sample_position(
        obj_player->transform().position(), sample_reach, walkable_area);
    // With no walkable ground within reach of the player, the previous destination stays.
    if (h.found) agent->set_destination(h.position);
    agent->stopping_distance = stop_short;
}

void cs_box_cat::f_check() {
    engine::object* player = obj_player.get();
    if (!player) return;
    player_dist = engine::distance(transform().position(), player->transform().position());
    // Out of range nothing is changed, so an agent that is already walking keeps its last
    // destination.
    if (player_dist >= hunt_range) return;
    const bool seen = f_sees_player();
    // Examples: seen at 8 units the cat stands and may throw; seen at 12 it walks and may throw;
    // seen at 20 it only walks; unseen at 5 it walks without throwing.
    if (!seen || player_dist > stand_range) {
        f_walk_after_player();
        if (!seen) return;
    } else if (engine::nav_agent* agent = navmesh_comp.get()) {
        agent->set_enabled(false);
    }
    if (cooldown == 0 && player_dist < throw_range && hp > 0) start_routine(f_attack());
}

engine::routine cs_box_cat::f_attack() {
    if (engine::animator* a = animator_comp.get()) a->play("cat_rig|Attack", 0);
    engine::object* player = obj_player.get();
    engine::object* tmpl = pf_fireball.get();
    if (player && tmpl) {
        const engine::transform& t = transform();
        // The direction is fixed at the moment of the throw. on_update pushes the ball along its
        // own forward, so it does not follow a player who steps aside.
        const engine::vec3 aim = engine::normalized(player->transform().position() +
                                                    player->transform().up() * 0.5f - t.position());
        const engine::vec3 at = t.position() + t.up() * 0.7f + t.forward() * 0.5f;
        if (engine::object* ball = world().instantiate(*tmpl, at, engine::look_rotation(aim))) {
            ball->set_active(true);
            tmp_fireball = engine::ref<engine::object>(ball);
        }
    }
    // Set before the first wait, so the next check, 0.5 s later, cannot start a second throw. The
    // rest runs even when no ball could be made.
    cooldown = 1;
    co_await engine::wait_seconds(attack_rest);
    cooldown = 0;
}

void cs_box_cat::on_update() {
    // Comes before the hp test, so a ball already thrown flies on while a beaten cat awaits
    // removal.
    if (engine::object* ball = tmp_fireball.get()) {
        engine::transform& bt = ball->transform();
        // Scaled by the frame time: a frame of 0.02 s moves the ball 0.3 * 0.02 * 50 = 0.3 units,
        // one of 0.01 s moves it 0.15.
        bt.set_position(bt.position() +
                        bt.forward() * (fireball_step * engine::time::delta() * 50.0f));
    }
    if (hp <= 0) return;
    f_animate();
    engine::object* player = obj_player.get();
    if (!player || player_dist >= turn_range) return;
    const engine::vec3 to = player->transform().position() - transform().position();
    // With both positions the same there is no direction to look in.
    if (engine::magnitude(to) < 1e-5f) return;
    // Each frame closes a tenth of the remaining angle: 50 degrees off becomes 45, then 40.5, so
    // the turn slows as it nears its goal.
    transform().set_rotation(
        engine::slerp(transform().rotation(), engine::look_rotation(to), turn_share));
}

void cs_box_cat::f_animate() {
    engine::animator* a = animator_comp.get();
    // During a blend no trigger is set, so one change of gait is not asked for twice.
    if (!a || a->is_in_transition(0)) return;
    const engine::nav_agent* agent = navmesh_comp.get();
    const engine::vec3 desired =
        agent && agent->is_active_and_enabled() ? agent->desired_velocity() : engine::vec3(0.0f);
    // Only the part of the wanted velocity along the cat's facing counts; an agent that is off or
    // missing gives 0 and so leads back to idle.
    const float v = engine::magnitude(engine::project(desired, transform().forward()));
    const engine::anim_state_info now = a->current_state(0);
    if (v > moving && now.is_tag("tag_idle"))
        a->set_trigger("idle_walk");
    else if (v < moving && now.is_tag("tag_walk"))
        a->set_trigger("walk_idle");
}

void cs_box_cat::f_hit() {
    if (engine::audio_source* s = audio_src.get()) s->play();
    if (engine::object* hit = ps_hit.get())
        for (auto* ps : hit->get_all_in_children<engine::particle_system>(true)) ps->play();
}

void cs_box_cat::on_collision_enter(const engine::collision& c) {
    engine::object* other = c.game_object.get();
    // Only water balls hurt, and a beaten cat no longer takes them, so hp cannot fall below 0
    // here.
    if (!other || other->name != "obj_wball" || hp <= 0) return;
    // The ball is used up by the hit, so it cannot cost another point.
    world().destroy(other);
    f_hit();
    --hp;
    if (hp > 0) return;
    // Stops the walk, since the object stays in the scene until f_action removes it.
    if (engine::nav_agent* agent = navmesh_comp.get()) agent->set_enabled(false);
    // Beaten: the body disappears at once; the object goes with the next check's delay.
    if (engine::skinned_mesh_renderer* skin = first_skin(owner()))
        for (auto* r : skin->owner().get_all_in_children<engine::renderer>(true))
            r->set_enabled(false);
    world().destroy(obj_hat);
}

}  // namespace game
