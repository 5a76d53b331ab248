// The parts of the avatar's frame that shape the body rather than move it: the capsule height
// that follows shoe soles and seats, the pose on the bicycle, and the two kiss leans that the
// after-animation posing bends the characters by.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/core/math.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/object.h"
#include "game/avatar/cs_body.h"
#include "game/core/cs_main.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/world/cs_bicycle.h"

namespace game {

namespace {
constexpr float seat_step = 0.005f;    // per frame
constexpr float shoe_step = 0.0005f;   // per frame
constexpr float shoe_height = 0.015f;  // what the soles add

bool in(int v, std::initializer_list<int> set) {
    return std::find(set.begin(), set.end(), v) != set.end();
}
}  // namespace

void cs_body::f_fix_height(bool instant) {
    bool changed = false;
    if (in(sit_state, {1, 5, 6, 8, 9})) {
        const float goal = bscale * 0.5f;
        if (scale_offset != goal) {
            scale_offset = std::abs(goal - scale_offset) <= seat_step
                               ? goal
                               : scale_offset + (goal > scale_offset ? seat_step : -seat_step);
            changed = true;
        }
    } else if (sit_state == 0 && scale_offset > 0.0f) {
        scale_offset = std::max(scale_offset - seat_step, 0.0f);
        changed = true;
    }

    const bool barefoot = in(sit_state, {1, 5, 6, 8, 9, 11, 13, 15}) || sit_state >= 30 ||
                          cs_main::player.equip[3] == "0";
    if (barefoot) {
        if (shoes_offset > 0.0f) {
            shoes_offset = std::max(shoes_offset - shoe_step, 0.0f);
            changed = true;
        }
        if (instant) shoes_offset = 0.0f;
    } else {
        if (shoes_offset < shoe_height) {
            shoes_offset = std::min(shoes_offset + shoe_step, shoe_height);
            changed = true;
        }
        if (instant) shoes_offset = shoe_height;
    }

    // Only a step moves the capsule; a snap alone leaves it where it was.
    if (!changed) return;
    rb_lock_counter = 60;
    if (auto* rb = rb_comp.get()) rb->drag = 5.0f;
    if (auto* capsule = owner().get<engine::capsule_collider>())
        capsule->center = {0.0f, caps_center - shoes_offset - scale_offset, 0.0f};
}

void cs_body::f_bicycle_pose() {
    engine::object* seat = cs_main::bench_spot.get();
    if (sit_state != 9 || !seat || seat->name != "trigger_bicycle") return;
    engine::object* up = seat->parent();
    engine::object* frame = up ? up->parent() : nullptr;
    cs_bicycle* bike = frame ? frame->get<cs_bicycle>() : nullptr;
    engine::animator* anim = animator_comp.get();
    if (!bike || !anim) return;
    // The steering range spans the pose's clip: 0 full left, 0.5 straight, 1 full right.
    const float steer = bike->max_steer != 0.0f ? bike->steer_angle / bike->max_steer : 0.0f;
    if (anim->has_state("metarig|Bicycle", 5))
        anim->play("metarig|Bicycle", 5, (steer + 1.0f) * 0.5f);
    const engine::wheel_collider* wheel =
        bike->wheelColliders.empty() ? nullptr : bike->wheelColliders.front().get();
    anim->set_float("bicycle_speed", wheel ? wheel->rpm() / 200.0f : 0.0f);
    if (anim->layer_count() > 6) {
        const float t = anim->current_state(6).normalized_time;
        bike->f_pedals(t - std::floor(t));
    }
}

void cs_body::f_kiss_lean(float dt) {
    const int state = cs_gui_kiss::kiss_state;
    if (std::abs(kiss_angle - kiss_angle_target) > 0.01f) {
        if (state > 0 && kiss_angle_target > 0.0f) {
            if (cs_gui_kiss::pocky_kind.empty() || cs_gui_kiss::kiss_mode != 0) {
                kiss_angle = engine::lerp(kiss_angle, kiss_angle_target, dt * 0.7f);
            } else if (state == 1) {
                // A kiss stick held between them: lean only part of the way at first.
                kiss_angle = engine::lerp(kiss_angle, kiss_angle_target / 1.7f, dt * 0.7f);
            } else if (state == 2) {
                kiss_angle = engine::lerp(kiss_angle, kiss_angle_target, dt * 0.5f);
            }
        } else if (kiss_angle_target == 0.0f) {
            kiss_angle = engine::lerp(kiss_angle, 0.0f, dt * 3.0f);
        }
    } else {
        kiss_angle = kiss_angle_target;
    }

    if (kiss_angle_target > 0.0f) {
        if (std::abs(kissp_angle - kissp_angle_target) > 1.0f) {
            // Each swing starts slowly and speeds up as its blend grows.
            kissp_lerp_time += dt / 40.0f;
            kissp_angle =
                engine::lerp(kissp_angle, kissp_angle_target, kissp_lerp_time * dt * 50.0f);
        } else if (kissp_angle_target == 8.0f) {
            kissp_lerp_time = 0.0f;
            kissp_angle_target = 0.0f;
        } else {
            kissp_angle_target = 8.0f;
            kissp_lerp_time = 0.0f;
            if (state >= 3) f_ico_spawn("chuu");
        }
    } else if (std::abs(kissp_angle - kissp_angle_target) > 0.01f) {
        kissp_lerp_time = 0.0f;
        kissp_angle_target = 0.0f;
        kissp_angle = engine::lerp(kissp_angle, 0.0f, dt * 3.0f);
    }
}

}  // namespace game
