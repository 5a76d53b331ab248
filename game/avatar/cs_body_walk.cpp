// What the avatar's motion looks and sounds like: the walk state read from the body's own
// velocity, the animator triggers between idle, walk, run and turning, the footstep loop and
// the swimming strokes, and the water depth cleared once out of water.
#include <cmath>
#include <string>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "game/avatar/cs_body.h"
#include "game/companion/walk_trigger.h"
#include "game/core/cs_main.h"
#include "game/world/buoyancy.h"

namespace game {

namespace {
constexpr float spin_floor = 0.05f;   // slower spins count as none
constexpr float speed_floor = 0.01f;  // slower drifts count as none
constexpr float moving_speed = 0.1f;
constexpr float tool_spin = 0.3f;  // a tool in hand turns the body a little all the time
constexpr float shallow = 0.05f;   // the swim ring sits on the ground below this depth

// The swim ring the avatar sits in: its grandparent's body.
engine::rigidbody* ring_body(engine::object& self) {
    engine::object* p = self.parent();
    engine::object* ring = p ? p->parent() : nullptr;
    return ring ? ring->get<engine::rigidbody>() : nullptr;
}

bool forced_idle(int posture) {
    switch (posture) {
        case 1:
        case 6:
        case 9:
        case 11:
        case 21:
        case 22:
            return true;
        default:
            return false;
    }
}

}  // namespace

void cs_body::f_walk_animation() {
    const bool ring = sit_state == 55;
    engine::rigidbody* rb = ring ? ring_body(owner()) : rb_comp.get();
    float spin = rb ? glm::length(rb->angular_velocity()) : 0.0f;
    if (spin < spin_floor) spin = 0.0f;
    float speed = 0.0f;
    if (rb) {
        const engine::vec3 v = rb->velocity();
        speed = ring ? glm::length(v) : glm::length(engine::vec2(v.x, v.z));
    }
    if (speed < speed_floor) speed = 0.0f;
    const bool centred = key_forward == 0.0f && key_rotate == 0.0f;

    if (cs_main::vr == 6) {
        walk_state = run_force > 0.5f ? "run" : run_force > 0.1f ? "walk" : "idle";
    } else {
        if (speed > moving_speed) {
            const bool running = engine::input::axis("Fire3") != 0.0f || cs_main::toggle_run;
            const bool at_stop = key_forward == 1.0f || key_forward == -1.0f ||
                                 key_rotate == 1.0f || key_rotate == -1.0f;
            walk_state = running && at_stop && (sit_state == 0 || sit_state == 50) ? "run" : "walk";
        } else {
            walk_state = spin == 0.0f ? "idle" : "rotate";
        }
        if (forced_idle(sit_state)) walk_state = "idle";
        if (wgun >= 2 && walk_state == "rotate" && spin < tool_spin) walk_state = "idle";
        if (ring && (sea_level < shallow || centred)) walk_state = "idle";
    }

    engine::animator* anim = animator_comp.get();
    if (!anim || anim->layer_count() == 0 || anim->is_in_transition(0)) return;
    engine::anim_state_info s = anim->current_state(0);
    const std::string& w = walk_state;
    const bool moving = w == "walk" || w == "rotate";
    switch (sit_state) {
        case 30:  // crawling
            if (moving && s.is_tag("tag_idle"))
                anim->set_trigger("idle_crawl");
            else if (w == "idle" && s.is_tag("tag_walk"))
                anim->set_trigger("crawl_idle");
            return;
        case 55:
            if (moving && !centred && s.is_tag("tag_idle"))
                anim->set_trigger("idle_sring");
            else if (w == "idle" && s.is_tag("tag_walk"))
                anim->set_trigger("sring_idle");
            return;
        case 50:
            if (!s.is_tag("swim_idle") && !s.is_tag("swim_run")) {
                if (anim->has_state("metarig|SwimIdle", 0)) anim->play("metarig|SwimIdle", 0);
                s = anim->current_state(0);
            }
            if (w == "run" && s.is_tag("swim_idle"))
                anim->set_trigger("idle_swim");
            else if ((w == "idle" || w == "walk") && s.is_tag("swim_run"))
                anim->set_trigger("swim_idle");
            return;
        default:
            if (const char* trigger = walk_trigger(w, s)) anim->set_trigger(trigger);
            return;
    }
}

void cs_body::f_step_sounds() {
    const bool in_water = sit_state == 50 || sit_state == 55;
    if (engine::audio_source* steps = audio_fsteps.get()) {
        const clip_ptr& clip = sea_level > 0.0f                                     ? sfx_fsteps2
                               : cs_main::player.equip[3] == "0" || sit_state == 30 ? sfx_fsteps1
                                                                                    : sfx_fsteps;
        if (walk_state != "idle" && !in_water) {
            // A swapped clip stops the source; the loop goes straight on with the new one.
            if (steps->clip != clip) steps->set_clip(clip);
            if (!steps->is_playing()) steps->play();
        } else if (steps->is_playing()) {
            steps->stop();
        }
        steps->pitch = walk_state == "run" ? 2.0f : 1.5f;
    }

    if (!in_water) return;
    engine::animator* anim = animator_comp.get();
    if (!anim || anim->layer_count() == 0 || sfx_cooldown != 0) return;
    const float n = anim->current_state(0).normalized_time;
    const float phase = n - std::floor(n);
    if (phase <= 0.3f || phase >= 0.5f) return;
    start_routine(f_sfx_cooldown());  // blocks the next stroke even when this one is silent
    clip_ptr stroke;
    if (sit_state == 50 && walk_state == "run") stroke = sfx_swim;
    if (sit_state == 50 && walk_state == "walk") stroke = sfx_swim1;
    if (sit_state == 55 && (walk_state == "walk" || walk_state == "rotate")) stroke = sfx_swim;
    if (engine::audio_source* src = audio_src.get(); src && stroke)
        src->play_one_shot(stroke, 1.0f);
}

void cs_body::f_sea_reset() {
    if (sea_level == 0.0f) return;
    // A body without a floating part has nothing to tell it is dry; its depth stays.
    const auto* floating = owner().get<Buoyancy>();
    if (floating && !floating->water_ref) sea_level = 0.0f;
}

}  // namespace game
