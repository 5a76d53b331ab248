#include "game/companion/cs_walk.h"

#include <algorithm>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/companion/walk_trigger.h"
#include "game/town/cs_npc.h"

namespace game {

namespace {
constexpr float speed_floor = 0.01f;    // m/s or rad/s; slower counts as none
constexpr float moving_speed = 0.1f;    // m/s; the line between moving and standing
constexpr float run_speed = 3.0f;       // m/s, on foot
constexpr float swim_run_speed = 1.5f;  // m/s, swimming

// Seated, at a desk or table, riding, on the ground, the catch pose, hiding.
bool forced_idle(int code) {
    switch (code) {
        case posture::seated:
        case posture::at_desk:
        case posture::riding:
        case posture::on_ground:
        case posture::catch_crouch:
        case posture::hiding:
            return true;
        default:
            return false;
    }
}

float flat_speed(const engine::vec3& v) {
    const float s = glm::length(engine::vec2(v.x, v.z));
    return s < speed_floor ? 0.0f : s;
}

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

void cs_walk::f_refresh_posture() {
    if (owner().name == "obj_chara") {
        sit_state = cs_chara::sit_state;
    } else if (const cs_npc* npc = owner().get<cs_npc>()) {
        sit_state = npc->sit_state;
    }
}

void cs_walk::f_choose_state() {
    engine::rigidbody* rb = rb_comp.get();
    engine::nav_agent* agent = navmesh_comp.get();
    const float body = rb ? flat_speed(rb->velocity()) : 0.0f;
    const float nav = agent ? flat_speed(agent->velocity()) : 0.0f;
    float turn = rb ? glm::length(rb->angular_velocity()) : 0.0f;
    if (turn < speed_floor) turn = 0.0f;
    const float s = std::max(body, nav);
    const bool free = sit_state == posture::standing;

    bool chosen = false;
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
            const bool runs =
                (free && s > run_speed) || (sit_state == posture::swimming && s > swim_run_speed);
            walk_state = runs ? "run" : "walk";
        } else {
            walk_state = turn == 0.0f ? "idle" : "rotate";
        }
    }
    if (forced_idle(sit_state)) walk_state = "idle";
}

void cs_walk::f_fire_trigger() {
    engine::animator* anim = animator_comp.get();
    if (!anim || anim->layer_count() == 0 || anim->is_in_transition(0)) return;
    engine::anim_state_info s = anim->current_state(0);
    const std::string& w = walk_state;
    switch (sit_state) {
        case posture::swimming:
            if (!s.is_tag("swim_idle") && !s.is_tag("swim_run")) {
                if (anim->has_state("metarig|SwimIdle", 0)) anim->play("metarig|SwimIdle", 0);
                s = anim->current_state(0);
            }
            if (w == "run" && s.is_tag("swim_idle"))
                anim->set_trigger("idle_swim");
            else if ((w == "idle" || w == "walk") && s.is_tag("swim_run"))
                anim->set_trigger("swim_idle");
            return;
        case posture::crawling:
            if ((w == "walk" || w == "rotate") && s.is_tag("tag_idle"))
                anim->set_trigger("idle_crawl");
            else if (w == "idle" && s.is_tag("tag_walk"))
                anim->set_trigger("crawl_idle");
            return;
        default:
            if (const char* trigger = walk_trigger(w, s)) anim->set_trigger(trigger);
            return;
    }
}

}  // namespace game
