/*
 * Moves a squirrel over the walkable ground and animates it. on_start fills wp_array from the
 * spawner: with waypoints it wanders among them, without them it roams round the spawner and
 * f_check_player makes it flee the player. The field behavior links these parts, since wandering
 * needs "idle" and fleeing sets "run". Each physics step may pick a goal and sets the clip and
 * tail target from the agent's speed; the late update then sways the tail.
 */
#include "game/town/cs_sq.h"

#include <algorithm>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/nav/nav_world.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/town/cs_sq_spawn.h"

namespace game {

namespace {
constexpr int wander_min = 180;  // physics steps between wander choices
constexpr int wander_max = 599;
constexpr float roam_radius = 5.0f;   // units around the aimed base
constexpr float sample_reach = 5.0f;  // units
constexpr int walkable_area = 1;      // nav area mask of the walkable ground
constexpr float walking = 0.1f;       // units per second: slower is standing
constexpr float tail_per_speed = 5.0f;
constexpr float tail_max = 6.0f;
constexpr float flee_near = 5.0f;  // units: the player this close sends it running
constexpr float flee_far = 10.0f;  // units: beyond this it calms down
constexpr float arrived = 2.0f;    // units from the destination
constexpr float run_speed = 2.0f;  // units per second
constexpr float walk_speed = 0.7f;
constexpr float no_player = 100.0f;  // the distance read without a player
}  // namespace

void cs_sq::on_start() {
    navmesh_comp = engine::ref<engine::nav_agent>(owner().get<engine::nav_agent>());
    animator_comp = engine::ref<engine::animator>(owner().get_in_children<engine::animator>(true));
    obj_player = engine::ref<engine::object>(world().find("obj_player"));
    // Without a parent sq_spawn stays empty, and f_random_pos, f_wp_pos and f_run_pos then do
    // nothing.
    if (engine::object* spawner = owner().parent()) {
        sq_spawn = engine::ref<engine::object>(spawner);
        if (auto* s = spawner->get<cs_sq_spawn>()) sq_escape = s->obj_escape;
        wp_array.clear();
        if (engine::object* all = spawner->find_child("all_wp"))
            for (engine::object* wp : all->children())
                wp_array.push_back(engine::ref<engine::object>(wp));
    }
    tail_bones = sq_look::find_tail(owner());
    sq_look::play_tail(animator_comp.get());
    // Squirrels with waypoints never start this watch, so they do not run from the player.
    if (wp_array.empty()) start_routine(f_check_player());
}

void cs_sq::on_fixed_update() {
    if (walk_counter > 0) {
        --walk_counter;
    } else {
        // The upper bound is left out, hence the + 1: 180 to 599 steps, or 3.6 to about 12 seconds
        // at 50 steps a second.
        walk_counter = engine::random::range(wander_min, wander_max + 1);
        if (!wp_array.empty())
            f_wp_pos();
        else
            f_random_pos();
    }
    sq_look::blink_step(owner(), blink_count, blink_state, sq_eyes, sq_blink);
    const engine::nav_agent* agent = navmesh_comp.get();
    engine::vec3 v = agent ? agent->velocity() : engine::vec3(0.0f);
    // Only ground speed counts, so going up or down a slope does not alter the clip or the tail.
    v.y = 0.0f;
    const float m = engine::magnitude(v);
    // At the walking speed of 0.7 this gives 3.5; at the running speed of 2 it would be 10 and is
    // held at 6.
    tail_x_target = std::clamp(tail_per_speed * m, 0.0f, tail_max);
    engine::animator* anim = animator_comp.get();
    if (!anim) return;
    const bool walks = m > walking;
    anim->play(walks ? "Rig|Walk" : "Rig|Idle", 0);
    anim->set_float("sqtail_speed", walks ? sq_look::tail_walk_speed : sq_look::tail_idle_speed);
}

// Done after the animation, which would otherwise overwrite the tail bones.
void cs_sq::on_late_update() {
    sq_look::sway(tail_bones, tail_x_current, tail_x_target, tail_z_current, tail_z_target, false);
}

// A failed sample leaves the agent's destination as it was.
void cs_sq::f_go_near(const engine::vec3& aim) {
    // The aim can lie above, below or beside the ground, as a random point in a sphere does, so
    // the nearest walkable point within 5 units is used.
    const engine::nav_hit h =
        world().system<engine::nav_world>().sample_position(aim, sample_reach, walkable_area);
    if (engine::nav_agent* agent = navmesh_comp.get(); agent && h.found)
        agent->set_destination(h.position);
}

void cs_sq::f_random_pos() {
    engine::object* spawner = sq_spawn.get();
    // The draw is 0 or 1, so about half the choices leave the squirrel with its present goal.
    if (!spawner || behavior != "idle" || engine::random::range(0, 2) != 1) return;
    f_go_near(spawner->transform().position() + engine::random::inside_unit_sphere() * roam_radius);
}

// The first waypoint is where squirrels start, never where they go; a single one gives none.
void cs_sq::f_wp_pos() {
    if (!sq_spawn || behavior != "idle" || engine::random::range(0, 2) != 1) return;
    const int count = static_cast<int>(wp_array.size());
    if (count < 2) return;
    // With three waypoints this picks index 1 or 2.
    if (engine::object* wp = wp_array[engine::random::range(1, count)].get())
        f_go_near(wp->transform().position());
}

// Runs to whichever of spawner and escape point lies farther from the squirrel: with the spawner 3
// units away and the escape 12, it takes the escape. A tie keeps the spawner. Setting "run" first
// stops wandering from changing the goal.
void cs_sq::f_run_pos() {
    engine::object* spawner = sq_spawn.get();
    if (!spawner) return;
    behavior = "run";
    const engine::vec3 here = transform().position();
    engine::object* base = spawner;
    if (engine::object* escape = sq_escape.get())
        if (engine::distance(spawner->transform().position(), here) <
            engine::distance(escape->transform().position(), here))
            base = escape;
    if (engine::nav_agent* agent = navmesh_comp.get()) agent->speed = run_speed;
    f_go_near(base->transform().position() + engine::random::inside_unit_sphere() * roam_radius);
}

// Looks once a second. It flees at under 5 units and calms down beyond 10, so at 7 it keeps doing
// what it did. With no player the distance reads 100, which calms a running squirrel.
engine::routine cs_sq::f_check_player() {
    for (;;) {
        co_await engine::wait_seconds(1.0f);
        const engine::vec3 here = transform().position();
        engine::object* player = obj_player.get();
        const float d = player ? engine::distance(here, player->transform().position()) : no_player;
        engine::nav_agent* agent = navmesh_comp.get();
        if (behavior == "idle") {
            if (d < flee_near && sq_escape) f_run_pos();
        } else if (behavior == "run") {
            // Arriving also ends the run, even with the player close; the next look a second later
            // can start another.
            const bool near_end = agent && engine::distance(agent->destination(), here) < arrived;
            if (d > flee_far || near_end) {
                behavior = "idle";
                if (agent) agent->speed = walk_speed;
            }
        }
    }
}

void cs_sq::f_hit() {
    if (auto* s = owner().get<engine::audio_source>()) s->play();
}

void cs_sq::on_collision_enter(const engine::collision& c) {
    engine::object* other = c.game_object.get();
    // Only obj_wball counts as a hit, and not while behavior is "disable". The ball is used up by
    // it.
    if (!other || other->name != "obj_wball" || behavior == "disable") return;
    world().destroy(other);
    f_hit();
}

}  // namespace game
