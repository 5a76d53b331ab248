/*
 * Turns a character's motion into a named walk state and a matching animator trigger. The parts
 * are fetched once at the start; each physics step then copies the posture, picks the state from
 * the speeds and fires the trigger. That order matters, because the choice reads the fresh posture
 * and the trigger reads both.
 */
#include "game/companion/cs_walk.h"

#include <algorithm>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "game/avatar/body_common.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/companion/walk_trigger.h"
#include "game/town/cs_npc.h"

namespace game {

namespace {
constexpr float moving_speed = 0.1f;    // m/s; the line between moving and standing
constexpr float run_speed = 3.0f;       // m/s, on foot
constexpr float swim_run_speed = 1.5f;  // m/s, swimming
}  // namespace

void cs_walk::on_start() {
    animator_comp = owner().get_in_children<engine::animator>();
    navmesh_comp = owner().get<engine::nav_agent>();
    rb_comp = owner().get<engine::rigidbody>();
}

void cs_walk::on_fixed_update() {
    f_refresh_posture();
    f_choose_state();
    f_fire_trigger();
}

// A character that is neither obj_chara nor an npc keeps its last posture, which is standing from
// the start.
void cs_walk::f_refresh_posture() {
    if (owner().name == "obj_chara") {
        sit_state = cs_chara::sit_state;
    } else if (const cs_npc* npc = npc_lookup_.on(owner())) {
        sit_state = npc->sit_state;
    }
}

void cs_walk::f_choose_state() {
    engine::rigidbody* rb = rb_comp.get();
    engine::nav_agent* agent = navmesh_comp.get();
    const body_common::motion m = body_common::read_motion(rb, body_common::speed_floor);
    const float nav = agent ? body_common::flat_speed(agent->velocity()) : 0.0f;
    const float turn = m.spin;
    // Either source of movement counts, so a character pushed by physics and one led by its agent
    // are both seen as moving.
    const float s = std::max(m.speed, nav);
    const bool free = sit_state == posture::standing;

    bool chosen = false;
    // Drift at or below 0.1 is stopped, and the state is then chosen below from the turn alone.
    if (agent && nav == 0.0f && free) {
        if (s > moving_speed) {
            // The agent stands but the body still slides.
            walk_state = "rotate";
            chosen = true;
        } else if (rb) {
            rb->set_velocity(engine::vec3(0.0f));
        }
    }
    if (!chosen) {
        if (s > moving_speed) {
            // At 2 m/s a swimmer runs while a character on foot still walks.
            const bool runs =
                (free && s > run_speed) || (sit_state == posture::swimming && s > swim_run_speed);
            walk_state = runs ? "run" : "walk";
        } else {
            walk_state = turn == 0.0f ? "idle" : "rotate";
        }
    }
    // Comes last so that a posture that holds idle overrules whatever the speeds chose.
    if (posture::holds_idle(sit_state)) walk_state = "idle";
}

void cs_walk::f_fire_trigger() {
    engine::animator* anim = animator_comp.get();
    // Nothing is lost by waiting out a blend: the next step compares the state again.
    if (!anim || anim->layer_count() == 0 || anim->is_in_transition(0)) return;
    fire_walk_trigger(*anim, sit_state, walk_state);
}

}  // namespace game
