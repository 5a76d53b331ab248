// What the avatar's motion looks and sounds like: the walk state read from the body's own
// velocity, the animator triggers between idle, walk, run and turning, the footstep loop and
// the swimming strokes, and the water depth cleared once out of water.
#include <cmath>
#include <string>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "game/avatar/body_common.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/walk_trigger.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/world/buoyancy.h"

namespace game {

namespace {
constexpr float spin_floor = 0.05f;  // rad/s; slower spins count as none
constexpr float moving_speed = 0.1f;
constexpr float tool_spin = 0.3f;  // a tool in hand turns the body a little all the time
constexpr float shallow = 0.05f;   // the swim ring sits on the ground below this depth

// The swim ring the avatar sits in: its grandparent's body.
engine::rigidbody* ring_body(engine::object& self) {
    engine::object* p = self.parent();
    return engine::component_on<engine::rigidbody>(p ? p->parent() : nullptr);
}

}  // namespace

void cs_body::f_walk_animation() {
    const bool ring = sit_state == posture::swim_ring;
    const body_common::motion m =
        body_common::read_motion(ring ? ring_body(owner()) : rb_comp.get(), spin_floor, !ring);
    const bool centred = key_forward == 0.0f && key_rotate == 0.0f;

    if (cs_main::vr == vr_race) {
        walk_state = run_force > 0.5f ? "run" : run_force > 0.1f ? "walk" : "idle";
    } else {
        if (m.speed > moving_speed) {
            const bool running = engine::input::axis("Fire3") != 0.0f || cs_main::toggle_run;
            const bool at_stop = key_forward == 1.0f || key_forward == -1.0f ||
                                 key_rotate == 1.0f || key_rotate == -1.0f;
            const bool may_run = sit_state == posture::standing || sit_state == posture::swimming;
            walk_state = running && at_stop && may_run ? "run" : "walk";
        } else {
            walk_state = m.spin == 0.0f ? "idle" : "rotate";
        }
        if (posture::holds_idle(sit_state)) walk_state = "idle";
        if (wgun >= 2 && walk_state == "rotate" && m.spin < tool_spin) walk_state = "idle";
        if (ring && (sea_level < shallow || centred)) walk_state = "idle";
    }

    engine::animator* anim = animator_comp.get();
    if (!anim || anim->layer_count() == 0 || anim->is_in_transition(0)) return;
    if (!ring) {
        fire_walk_trigger(*anim, sit_state, walk_state);
        return;
    }
    const engine::anim_state_info s = anim->current_state(0);
    const std::string& w = walk_state;
    if ((w == "walk" || w == "rotate") && !centred && s.is_tag("tag_idle"))
        anim->set_trigger("idle_sring");
    else if (w == "idle" && s.is_tag("tag_walk"))
        anim->set_trigger("sring_idle");
}

void cs_body::f_step_sounds() {
    const bool in_water = sit_state == posture::swimming || sit_state == posture::swim_ring;
    if (engine::audio_source* steps = audio_fsteps.get()) {
        const clip_ptr& clip =
            sea_level > 0.0f ? sfx_fsteps2
            : cs_main::player.equip[shoes_slot] == "0" || sit_state == posture::crawling
                ? sfx_fsteps1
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
    if (sit_state == posture::swimming && walk_state == "run") stroke = sfx_swim;
    if (sit_state == posture::swimming && walk_state == "walk") stroke = sfx_swim1;
    if (sit_state == posture::swim_ring && (walk_state == "walk" || walk_state == "rotate"))
        stroke = sfx_swim;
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
