// The head, chest and eyes after animation: the head turns toward what the avatar could act on
// and holds on to it between 50 and 60 degrees, the eyes follow further than the head may turn
// and twitch now and then; short idle looks when left alone, the icons over the head, and the
// slow hunger and thirst that run on the idle counter.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/routine/routine.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/avatar/body_common.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/dialogue/cs_ico_alert.h"
#include "game/looks/cs_customize.h"
#include "game/world/buoyancy.h"

namespace game {

namespace {

constexpr float head_reach = 20.0f;  // degrees the head turns at most, either way
constexpr float eye_reach = 0.1f;    // texture units the eyes shift at most
constexpr int eye_material = 4;
constexpr int ico_cycle = 25;  // the icon counter wraps after this

bool is_zero(const engine::vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

void cs_body::on_late_update() {
    const float dt = engine::time::delta();
    f_head_look();
    // This follows f_head_look so that a kiss wins over a target aimed at in the same frame. The
    // current angles are left alone, so head and chest ease back instead of snapping.
    if (kiss_angle > 0.0f) {
        head_rot_target = engine::vec3(0.0f);
        chest_rot_target = engine::vec3(0.0f);
    }
    // Each frame covers 3 * dt of the remaining way, 5 percent at 60 frames per second. The clamp
    // keeps a frame longer than a third of a second from overshooting the target.
    head_rot_current =
        glm::mix(head_rot_current, head_rot_target, std::clamp(3.0f * dt, 0.0f, 1.0f));
    // A chest turn set by f_idle_begin lasts only while standing or on the ground; in other
    // postures it is wiped here before it is eased in.
    if (sit_state != posture::standing && sit_state != posture::on_ground)
        chest_rot_target = engine::vec3(0.0f);
    chest_rot_current =
        glm::mix(chest_rot_current, chest_rot_target, std::clamp(3.0f * dt, 0.0f, 1.0f));
    head_turn_.apply(head_bone.get(), head_rot_current);
    chest_turn_.apply(chest_bone.get(), chest_rot_current);
    f_eyes(dt);
    f_swim_check();
}

// Steps 1 to 3 of the look: the wanted head turn toward the target, with the lock's hysteresis.
void cs_body::f_head_look() {
    if (cs_main::gui_state == "phone_selfie")
        if (cs_camera* cam = world().find_component<cs_camera>(); cam && cam->cam_inv_target)
            obj_look_target = cam->cam_inv_target;
    engine::object* target = obj_look_target.get();
    engine::object* marker = obj_h_dummy.get();
    // Three cases by idle_state: at 0 with a target the head is aimed; at 0 without one, or during
    // an idle look (1), the lock is dropped; at 2 target and lock stay as they are. An idle look
    // keeps the head target that f_idle_begin chose.
    if (idle_state == 0 && target) {
        const engine::vec3 from = marker ? marker->transform().position() : transform().position();
        body_common::aim_head(from, target->transform().position(),
                              engine::to_euler(transform().rotation()).y, head_rot_target,
                              look_target_lock, tmp_e_additional);
    } else if (idle_state != 2) {
        look_target_lock = 0;
        if (idle_state == 0 && !is_zero(head_rot_target)) {
            head_rot_target = engine::vec3(0.0f);
            tmp_e_additional = 0.0f;
        }
    }
}

// Steps 9 and 10: the eyes take the part of the turn the head cannot, and twitch.
void cs_body::f_eyes(float dt) {
    // Without the lock eye_target is not touched, so the shift chosen by f_idle_begin stays in
    // force. With it, a turn within 20 degrees leaves the eyes centred; beyond that the excess is
    // divided by 100, so 26 degrees gives 6 and a shift of 0.06, and from 30 degrees on it stays
    // at 0.1.
    if (look_target_lock == 1) {
        float e = tmp_e_additional;
        float x = 0.0f;
        if (e < -head_reach || e > head_reach) {
            e += e < -head_reach ? head_reach : -head_reach;
            tmp_e_additional = e;
            x = std::clamp(e / 100.0f, -eye_reach, eye_reach);
        }
        eye_target = {x, 0.0f};
    }
    if (eye_target == tmp_e_current && eye_saccade_current == eye_saccade_target) return;
    // The twitch eases at 15 per second against 6 for the gaze, so it shows as a jerk on top of a
    // slower movement. The two are kept apart and summed only in the texture offset.
    eye_saccade_current =
        glm::mix(eye_saccade_current, eye_saccade_target, std::clamp(15.0f * dt, 0.0f, 1.0f));
    tmp_e_current = glm::mix(tmp_e_current, eye_target, std::clamp(6.0f * dt, 0.0f, 1.0f));
    auto* r = owner().get_in_children<engine::renderer>();
    if (!r) return;
    body_materials = r->materials();
    if (body_materials.size() <= static_cast<std::size_t>(eye_material)) return;
    if (auto& m = body_materials[eye_material])
        m->set_texture_offset("_MainTex2", tmp_e_current + eye_saccade_current);
    r->set_materials(body_materials);
}

// The loop has no exit of its own. Each twitch is a fresh offset from the gaze, not added to the
// last one, so the eyes cannot wander off; it is at most a quarter of eye_reach per axis.
engine::routine cs_body::f_saccade() {
    for (;;) {
        co_await engine::wait_seconds(static_cast<float>(engine::random::range(2, 4)));
        const float x = engine::random::range(-0.025f, 0.025f);
        eye_saccade_target = {x, engine::random::range(-0.025f, 0.025f)};
    }
}

// The idle look stops or begins on the counter; so a look lasts 150 to 249 steps and the rest
// after it 300 to 699.
void cs_body::f_idle_restart() {
    const std::string& gui = cs_main::gui_state;
    const bool held_view = gui == "kiss" || gui == "phone_selfie";
    // Any state but 0 counts as a look to be ended. In a held view the look is kept and just the
    // counter is renewed, so the next call comes back to this branch.
    if (idle_state != 0) {
        idle_counter = engine::random::range(300, 700);
        if (!held_view) f_idle_stop();
        return;
    }
    // If none of the cases below applies, idle_state stays 0 and the next call tries again. The
    // sleep and head looks begin even in a held view; the free one does not, nor with wgun at 2 or
    // more.
    idle_counter = engine::random::range(150, 250);
    if (sit_state == posture::in_bed || sit_state == posture::deck_chair)
        f_idle_begin("sleep");
    else if (sit_state == posture::ending_scene)
        f_idle_begin("head");
    else if (!held_view && wgun <= 1)
        f_idle_begin("free");
}

void cs_body::f_idle_begin(const std::string& kind) {
    idle_state = 1;
    if (kind == "sleep") {
        head_rot_target = {0.0f, static_cast<float>(engine::random::range(-2, 2)), 0.0f};
        return;
    }
    const float pitch = engine::random::range(-12.0f, 12.0f);
    const float yaw = engine::random::range(-12.0f, 12.0f);
    head_rot_target = {pitch, yaw, 0.0f};
    // The chest takes two thirds of the yaw and no pitch: 12 degrees of head gives 8 of chest.
    if (kind != "head") chest_rot_target = {0.0f, yaw / 1.5f, 0.0f};
    eye_target = {yaw / 200.0f, pitch / 200.0f};
}

void cs_body::f_idle_stop() {
    idle_state = 0;
    head_rot_target = engine::vec3(0.0f);
    chest_rot_target = engine::vec3(0.0f);
    eye_target = engine::vec2(0.0f);
}

// The state is not checked again after the wait, so a look that began meanwhile ends too.
engine::routine cs_body::f_idle_stop_delay(float delay) {
    co_await engine::wait_seconds(delay);
    f_idle_stop();
}

void cs_body::f_ico_spawn(const std::string& kind) {
    ico_spawn_counter = ico_spawn_counter >= ico_cycle ? 0 : ico_spawn_counter + 1;
    engine::object* tmpl = pf_ico_alert.get();
    if (!tmpl) return;
    const engine::quat rot = transform().rotation();
    if (kind == "chuu") {
        engine::object* head = head_bone.get();
        const engine::transform& h = head ? head->transform() : transform();
        const engine::vec3 at = h.position() +
                                engine::vec3(engine::random::range(-0.1f, 0.1f), 0.3f,
                                             engine::random::range(-0.1f, 0.1f)) +
                                h.forward() * 0.1f;
        if (auto* icon = engine::component_on<cs_ico_alert>(world().instantiate(*tmpl, at, rot)))
            icon->kind = "chuu";
        return;
    }
    if (kind != "heart" && kind != "bubble" && kind != "zzz") return;
    // The counter runs 0 to 25, so a regular icon gets one count in 26 and then a coin flip, about
    // one in 52 calls; chuu above skips both tests but still advances the counter.
    if (ico_spawn_counter != 5 || engine::random::range(0, 2) != 1) return;
    engine::object* marker = obj_h_dummy.get();
    const engine::vec3 base = marker ? marker->transform().position() : transform().position();
    const engine::vec3 at = base + engine::vec3(engine::random::range(-0.1f, 0.1f), 0.2f,
                                                engine::random::range(-0.1f, 0.1f));
    if (auto* icon = engine::component_on<cs_ico_alert>(world().instantiate(*tmpl, at, rot)))
        icon->kind = kind;
}

// The string is taken by value because the routine outlives the call: a reference could dangle by
// the time the wait ends.
engine::routine cs_body::f_ico_alert(std::string value) {
    if (value == "0") co_return;
    const int quality = value.size() > 5 ? item_value::field(value, 1, 100) : 100;
    const std::string id(item_value::uid(value));
    const std::string category(item_value::category(value));
    co_await engine::wait_seconds(category == "330" ? 0.8f : 1.0f);
    auto* src = audio_src.get();
    const clip_ptr& clip = category == "300"                          ? sfx_sip
                           : (category == "310" || category == "330") ? sfx_bite
                                                                      : clip_ptr();
    if (src && clip) src->play_one_shot(clip, 1.0f);
    // Quality 29 brings the shock, 30 does not. A value of five characters or fewer counts as 100,
    // so there just the id can trigger it.
    if (id == "30006" || quality < 30)
        if (auto* looks = owner().get<cs_customize>()) {
            looks->f_emotion("shock");
            looks->f_reset_emotion(600);
        }
    if (engine::object* tmpl = pf_ico_alert.get()) {
        engine::object* marker = obj_h_dummy.get();
        const engine::vec3 base = marker ? marker->transform().position() : transform().position();
        engine::object* icon = world().instantiate(*tmpl, base + engine::vec3(0.0f, 0.3f, 0.0f),
                                                   transform().rotation(), &owner());
        if (auto* alert = engine::component_on<cs_ico_alert>(icon)) {
            alert->item_id = id;
            alert->kind = "food";
        }
    }
    if (cs_main* m = cs_main::manager()) m->f_food_effect(value, 0);
}

void cs_body::f_food_decrease() {
    // At 0.02 a call, going from 100 to 0 takes 5000 calls. The clamp also pulls a value above 150
    // down, and lets the need run on to -50.
    cs_main::player.food = std::clamp(cs_main::player.food - 0.02f, -50.0f, 150.0f);
    cs_main::player.drink = std::clamp(cs_main::player.drink - 0.02f, -50.0f, 150.0f);
    if (cs_main::gui_state == "stats_player")
        if (cs_main* m = cs_main::manager()) m->f_player_stats();
}

// The swimming check at the end of the after-animation work: out of the water volume while
// swimming ends the swim once, as the routine frees the posture at once.
void cs_body::f_swim_check() {
    if (sit_state != posture::swimming) return;
    auto* floater = owner().get<Buoyancy>();
    if (floater && floater->water_float) return;
    // f_run_speed slows a standing sprint from 2.25 to 1.3 while sea_level is above 0.3, so it is
    // cleared for the way out.
    sea_level = 0.0f;
    start_routine(f_swim_cancel());
}

}  // namespace game
