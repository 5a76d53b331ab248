// Her attention after animation: the head turns toward what she looks at and holds on to it
// between 50 and 60 degrees, the chest follows, the eyes take the turn the head cannot and dart
// now and then; idle poses with a tilt of the head, and on a date her upper body follows the
// pointer while the player looks around, crouching and scared while the day goes badly.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/routine/routine.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "game/avatar/body_common.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/core/manager_helpers.h"
#include "game/looks/cs_customize.h"

namespace game {

namespace {

constexpr float head_reach = 20.0f;  // degrees the head turns or tips at most
constexpr float eye_reach = 0.1f;    // texture units the eyes shift at most
constexpr std::size_t eye_material = 4;

bool is_zero(const engine::vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

float factor(float rate, float dt) { return std::clamp(rate * dt, 0.0f, 1.0f); }

int coin() { return engine::random::range(0, 2); }

float day_score() {
    const int gf = cs_main::player.gfref;
    if (gf < 0 || gf >= static_cast<int>(cs_main::girls.size())) return 0.0f;
    return cs_main::girls[static_cast<std::size_t>(gf)].dayscore;
}

}  // namespace

void cs_chara::on_late_update() {
    f_swim_end_check();
    const float dt = engine::time::delta();
    f_look_state(dt);
    f_head_look();
    if (cs_body::kiss_angle > 0.0f) {
        head_rot_target = engine::vec3(0.0f);
        chest_rot_target = engine::vec3(0.0f);
    }
    if (sit_state != posture::standing && sit_state != posture::on_ground && behavior != "date")
        chest_rot_target = engine::vec3(0.0f);
    head_rot_current = glm::mix(head_rot_current, head_rot_target, factor(3.0f, dt));
    chest_rot_current = glm::mix(chest_rot_current, chest_rot_target, factor(3.0f, dt));
    if (head_bone && chest_bone) {
        head_turn_.apply(head_bone.get(), head_rot_current);
        chest_turn_.apply(chest_bone.get(), chest_rot_current);
    } else if (!warned_head_) {
        warned_head_ = true;
        engine::log::warn("obj_chara: no head or chest bone; her head does not turn");
    }
    f_eyes(dt);
}

// What she looks at by the interface: the selfie framing, or the pointer on a date.
void cs_chara::f_look_state(float dt) {
    const std::string& gui = cs_main::gui_state;
    // Only a selfie or a date looks at the camera; finding it means a search of the scene.
    if (gui != "phone_selfie" && gui != "date") return;
    cs_camera* cam = main_camera();
    engine::object* cam_target = cam ? cam->cam_inv_target.get() : nullptr;
    if (gui == "phone_selfie") {
        if (cam_target && cam->selfie_cooldown < 1) obj_look_target = cam_target;
        return;
    }
    auto* looks = owner().get<cs_customize>();
    engine::animator* a = anim();
    if (cam_target) {
        const float s = day_score();
        if (!cursor_track && s < 1.0f && looks) looks->f_emotion("scared");
        cursor_track = true;
        if (idle_state != 0) f_idle_stop();
        obj_look_target = cam_target;
        const float x = cs_camera::mouse_pos_x;
        const float y = cs_camera::mouse_pos_y;
        const float b = s < 1.0f ? std::clamp(y, 0.0f, 0.5f) : -y;
        chest_rot_target = {-20.0f * b, -25.0f * x, -15.0f * x};
        if (s < 1.0f) {
            crouch_current =
                engine::lerp_angle(crouch_current, (0.4f - std::abs(x)) / 1.25f, factor(6.0f, dt));
            if (a) a->set_float("crouch_speed", crouch_current);
        }
    } else if (cursor_track) {
        if (looks && looks->emotion_state == "scared") looks->f_emotion("surprize");
        obj_look_target.reset();
        cursor_track = false;
        chest_rot_target = engine::vec3(0.0f);
    } else if (crouch_current != 0.0f) {
        crouch_current = engine::lerp_angle(crouch_current, 0.0f, factor(6.0f, dt));
        if (a) a->set_float("crouch_speed", crouch_current);
    }
}

// The wanted head turn toward the target, with the lock's hysteresis.
void cs_chara::f_head_look() {
    engine::object* target = obj_look_target.get();
    if (idle_state == 0 && target) {
        engine::object* marker = obj_h_dummy.get();
        const engine::vec3 from = marker ? marker->transform().position() : transform().position();
        body_common::aim_head(from, target->transform().position(),
                              engine::to_euler(transform().rotation()).y, head_rot_target,
                              look_target_lock, tmp_e_additional);
    } else if (!target && idle_state != 2) {
        look_target_lock = 0;
        if (idle_state == 0 && !is_zero(head_rot_target)) {
            head_rot_target = engine::vec3(0.0f);
            tmp_e_additional = 0.0f;
        }
    }
}

// The eyes take the part of the turn the head cannot; the material is only touched while an
// offset is still on its way.
void cs_chara::f_eyes(float dt) {
    if (look_target_lock == 1 && cs_main::gui_state != "date") {
        float e = tmp_e_additional;
        float share = 0.0f;
        if (e < -head_reach || e > head_reach) {
            e += e < -head_reach ? head_reach : -head_reach;
            tmp_e_additional = e;
            share = std::clamp(e / 120.0f, -eye_reach, eye_reach);
        }
        tmp_e_target = share;
        eye_target = {share, 0.0f};
    }
    if (eye_target == tmp_e_current && eye_saccade_current == eye_saccade_target) return;
    eye_saccade_current = glm::mix(eye_saccade_current, eye_saccade_target, factor(15.0f, dt));
    tmp_e_current = glm::mix(tmp_e_current, eye_target, factor(6.0f, dt));
    auto* r = owner().get_in_children<engine::renderer>();
    // The list holds the renderer's own copies, so writing into the slot is all it takes; it
    // is copied only when it changed, since a copy counts every material's owners up and down.
    if (r)
        if (const auto& now = r->materials(); body_materials != now) body_materials = now;
    if (!r || body_materials.size() <= eye_material || !body_materials[eye_material]) {
        if (!warned_eyes_) {
            warned_eyes_ = true;
            engine::log::warn("obj_chara: no eye material on her body; her eyes do not move");
        }
        return;
    }
    body_materials[eye_material]->set_texture_offset("_MainTex2",
                                                     tmp_e_current + eye_saccade_current);
}

engine::routine cs_chara::f_saccade() {
    for (;;) {
        co_await engine::wait_seconds(static_cast<float>(engine::random::range(2, 4)));
        const float h = engine::random::range(-0.025f, 0.025f);
        eye_saccade_target = {h, engine::random::range(-0.025f, 0.025f)};
    }
}

void cs_chara::f_idle_begin(const std::string& dir) {
    idle_state = 1;
    if (cs_main::gui_state == "date") {
        if (cs_camera::mouse_rb_active) {
            idle_state = 0;
            return;
        }
        if (coin() != 0) {
            const float p = static_cast<float>(engine::random::range(0, 12));
            float y = static_cast<float>(engine::random::range(3, 8));
            if (coin() != 0) y = -y;
            head_rot_target = {p, y, 0.0f};
            chest_rot_target = {0.0f, -2.0f * y, 0.0f};
        } else {
            float r = static_cast<float>(engine::random::range(3, 6));
            if (coin() != 0) r = -r;
            head_rot_target = {0.0f, 0.0f, r};
            chest_rot_target = engine::vec3(0.0f);
            if (coin() != 0) {
                const float e = static_cast<float>(engine::random::range(6, 12));
                chest_rot_target = {e, 0.0f, 0.0f};
                head_rot_target.x = -e / 2.0f;
            }
        }
    } else if (dir == "sleep") {
        const float a = static_cast<float>(engine::random::range(-2, 2));
        head_rot_target = {0.0f, a, 0.0f};
        chest_rot_target = {0.0f, a / 1.5f, 0.0f};
    } else {
        const float p = static_cast<float>(engine::random::range(-12, 12));
        const float y = static_cast<float>(engine::random::range(-15, 15));
        head_rot_target = {p, y, 0.0f};
        if (dir != "head") chest_rot_target = {0.0f, y / 1.5f, 0.0f};
    }
    eye_target = {head_rot_target.y / 200.0f, head_rot_target.x / 200.0f};
}

void cs_chara::f_idle_stop() {
    idle_state = 0;
    head_rot_target = engine::vec3(0.0f);
    chest_rot_target = engine::vec3(0.0f);
    eye_target = engine::vec2(0.0f);
}

}  // namespace game
