// The parts of the avatar's frame that shape the body rather than move it: the capsule height
// that follows shoe soles and seats, the pose on the bicycle, and the two kiss leans that the
// after-animation posing bends the characters by.
#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "game/avatar/body_common.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/world/cs_bicycle.h"

namespace game {

void cs_body::f_fix_height(bool instant) {
    bool changed = body_common::step_seat_offset(scale_offset, sit_state, bscale);
    // Crawling, swimming and every posture after them leave the soles off the floor as well.
    const bool barefoot = posture::barefoot(sit_state) || sit_state >= posture::crawling ||
                          cs_main::player.equip[shoes_slot] == "0";
    changed = body_common::step_shoe_offset(shoes_offset, barefoot, instant) || changed;

    // Only a step moves the capsule; a snap alone leaves it where it was.
    if (!changed) return;
    rb_lock_counter = 60;
    if (auto* rb = rb_comp.get()) rb->drag = 5.0f;
    if (auto* capsule = owner().get<engine::capsule_collider>())
        capsule->center = {0.0f, caps_center - shoes_offset - scale_offset, 0.0f};
}

void cs_body::f_bicycle_pose() {
    engine::object* seat = cs_main::bench_spot.get();
    if (sit_state != posture::riding || !seat || seat->name != "trigger_bicycle") return;
    engine::object* up = seat->parent();
    engine::object* frame = up ? up->parent() : nullptr;
    cs_bicycle* bike = engine::component_on<cs_bicycle>(frame);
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
