// Walk-tos: the avatar is led to a point and a rotation over a counted number of physics
// steps, then its posture moves on. Every sit-down and get-up is one, and so are the bed, the
// ground, crawling and the catch crouch; with no target a walk-to is only a timer.
#include <algorithm>
#include <string>

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/light.h"
#include "engine/routine/routine.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/avatar/body_common.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_pillow.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_message.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"

namespace game {

namespace {
constexpr float push_min = 0.2f;  // per axis, so a near target is still reached in time
constexpr int walkto_steps = 90;
constexpr int posture_steps = 60;
constexpr int out_of_bed_steps = 50;
constexpr int catch_steps = 30;

bool is_zero(const engine::vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

engine::quat upright(const engine::quat& q) {
    return engine::euler(0.0f, engine::to_euler(q).y, 0.0f);
}

bool dynamic(const engine::rigidbody* rb) { return rb && !rb->is_kinematic; }

void camera_default_height(engine::world& w) {
    if (cs_camera* cam = w.find_component<cs_camera>()) cam->f_default_height();
}
}  // namespace

void cs_body::f_walkto_step() {
    if (target_pos_counter < 1) return;
    if (--target_pos_counter < 1) return;
    engine::transform& t = transform();
    engine::rigidbody* rb = rb_comp.get();

    if (!is_zero(target_pos)) {
        f_seat_reaim();
        // A rotation never set (all zero) keeps the avatar's own.
        if (glm::dot(target_rot, target_rot) == 0.0f) target_rot = t.rotation();
        if (body_common::walkto_tween(t, rb, target_pos, target_rot, lerp_time, push_min))
            target_pos_counter = 1;
    }
    if (target_pos_counter != 1) return;

    lerp_time = 0.0f;
    if (!is_zero(target_pos)) {
        t.set_position(target_pos);
        t.set_rotation(dynamic(rb) ? upright(target_rot) : target_rot);
        target_pos = engine::vec3(0.0f);
    }
    f_walkto_arrive();
    if (sit_state == posture::standing) target_bench = {};
}

void cs_body::f_walkto_arrive() {
    switch (sit_state) {
        case posture::rising_from_seat:
        case posture::moving_to_seat:
        case posture::rising_from_desk:
        case posture::moving_to_desk:
        case posture::moving_onto_float:
        case posture::getting_off_float:
            f_seat_arrive();
            break;
        case posture::rising_from_ground:
            f_disable_kinematic();
            sit_state = posture::standing;
            camera_default_height(world());
            break;
        case posture::walking_to_floor:
            f_ground_down();
            break;
        case posture::sitting_down_on_ground:
            sit_state = posture::on_ground;
            camera_default_height(world());
            f_enable_kinematic();
            break;
        case posture::catch_crouch:
            sit_state = posture::standing;
            break;
        case posture::going_down_to_crawl:
            sit_state = posture::crawling;
            break;
        case posture::rising_from_crawl:
            sit_state = posture::on_ground;
            break;
        case posture::swimming_to_exit:
            f_swim_up();
            break;
        default:
            break;
    }
}

void cs_body::f_walkto_spot(const engine::vec3& pos, const engine::quat& rot) {
    target_pos = {pos.x, transform().position().y, pos.z};
    target_pos_counter = walkto_steps;
    target_rot = rot;
}

void cs_body::f_walkto_sit(const engine::vec3& pos, const engine::quat& rot) {
    f_walkto_spot(pos, rot);
    sit_state = posture::walking_to_floor;
}

engine::routine cs_body::f_target_pos(engine::vec3 new_pos, float delay, int new_sit_state) {
    co_await engine::wait_seconds(delay);
    f_disable_kinematic();
    sit_state = new_sit_state;
    target_pos = new_pos;
    target_pos_counter = posture_steps;
}

void cs_body::f_begin_sleep() {
    if (sit_state != posture::standing) return;
    engine::object* bed = world().find("trigger_bed");
    if (!bed) return;
    engine::object& self = owner();
    auto* clothes = self.get<cs_clothes>();
    if (clothes) {
        clothes->f_hide_hat();
        clothes->f_hide_tail();
    }
    f_projector(false);
    if (auto* looks = self.get<cs_customize>()) looks->f_emotion("sleep");
    f_enable_kinematic();

    const engine::transform& bt = bed->transform();
    transform().set_position(bt.position() + bt.up() * (bscale / 2.2f));
    transform().set_rotation(bt.rotation());
    sit_state = posture::in_bed;

    cs_main* m = cs_main::manager();
    engine::object* held = clothes ? clothes->obj_hold.get() : nullptr;
    engine::object* place = bed->find_child("trigger_pillow");
    if (m && m->f_check_pillow() == 1 && held && place && cs_main::player.gfref == pillow_partner &&
        !place->find_child("pf_pillow")) {
        if (engine::object* spot = held->find_child("trigger_pillow")) spot->set_active(false);
        clothes->obj_hold = {};
        held->set_parent(nullptr, true);
        if (auto* pillow = held->get<cs_pillow>()) {
            pillow->mode = 1;
            pillow->f_reset();
        }
        held->set_layer(layer_chara);
        clothes->f_change_hold("0");
        const engine::transform& pt = place->transform();
        held->transform().set_position(pt.position() + pt.right() * (bscale / 4.0f));
        held->transform().set_rotation(pt.rotation());
        held->set_parent(place, true);
        if (auto* col = held->get<engine::collider>()) {
            col->set_enabled(true);
            col->is_trigger = true;
        }
        if (auto* body = held->get<engine::rigidbody>()) {
            body->collision_detection = engine::collision_detection_mode::continuous_speculative;
            body->is_kinematic = true;
        }
        f_play0("metarig|SleepPIdle");
        return;
    }
    if (clothes) clothes->f_change_hold("0");
    f_play0("metarig|SleepIdle");
}

engine::routine cs_body::f_restore_sleep(engine::ref<engine::object> bed) {
    if (engine::object* b = bed.get())
        if (engine::object* place = b->find_child("trigger_pillow"))
            if (engine::object* pillow = place->find_child("pf_pillow")) world().destroy(pillow);
    co_await engine::wait_seconds(2.5f);
    f_disable_kinematic();
    sit_state = posture::rising_from_desk;
    if (auto* clothes = owner().get<cs_clothes>()) {
        clothes->f_restore_hold();
        clothes->f_restore_hat();
        clothes->f_restore_tail();
    }
    f_projector(true);
    target_pos = transform().position() + transform().forward() * 0.35f;
    target_pos_counter = out_of_bed_steps;
}

void cs_body::f_bed_up(engine::ref<engine::object> bed) {
    engine::object* b = bed.get();
    if (!b) return;
    f_play0("metarig|SleepUp");
    const engine::transform& bt = b->transform();
    target_rot = bt.rotation();
    target_pos = bt.position() + bt.up() * (bscale / 2.2f);  // where the avatar lies
    sit_state = posture::getting_out_of_bed;
    if (auto* looks = owner().get<cs_customize>()) looks->f_reset_emotion(0);
    start_routine(f_restore_sleep(bed));
    if (auto* rb = rb_comp.get()) rb->interpolation = engine::rigidbody_interpolation::interpolate;
    owner().set_parent(nullptr, true);
    target_pos_counter = posture_steps;
}

void cs_body::f_ground_down() {
    f_impact_sound();
    f_play0("metarig|SitGround");
    sit_state = posture::sitting_down_on_ground;
    target_pos = engine::vec3(0.0f);
    target_pos_counter = posture_steps;
}

void cs_body::f_ground_up() {
    cs_main::bench_spot = {};
    f_impact_sound();
    f_play0("metarig|SitGroundUp");
    f_disable_kinematic();
    sit_state = posture::rising_from_ground;
    target_pos = engine::vec3(0.0f);
    target_pos_counter = posture_steps;
}

void cs_body::f_crawl_start() {
    if (key_forward == 0.0f && key_rotate == 0.0f) return;
    if (sit_state != posture::on_ground) return;
    const engine::animator* anim = animator_comp.get();
    if (!anim || anim->layer_count() == 0 || !anim->current_state(0).is_tag("tag_idle")) return;
    const std::string& gui = cs_main::gui_state;
    if (gui != "none" && gui != "nogui" && gui != "message") return;
    if (const auto* clothes = owner().get<cs_clothes>(); clothes && clothes->obj_hold) return;
    if (f_check_bench(false)) return;  // the costly probe last
    f_crawl_down();
}

void cs_body::f_crawl_down() {
    if (cs_main::mobile) return;
    f_disable_kinematic();
    f_impact_sound();
    f_play0("metarig|SitCrawl");
    sit_state = posture::going_down_to_crawl;
    target_pos = engine::vec3(0.0f);
    target_pos_counter = posture_steps;
    f_capsule_lie(true);
}

void cs_body::f_crawl_up() {
    const engine::transform& t = transform();
    if (world().system<engine::physics_world>().check_sphere(
            t.position() + t.up() * 1.0f, 0.5f, player_mask, engine::query_triggers::ignore)) {
        cs_message::f_gui_message("poslock");
        return;
    }
    f_impact_sound();
    f_play0("metarig|SitCrawlUp");
    sit_state = posture::rising_from_crawl;
    target_pos = engine::vec3(0.0f);
    target_pos_counter = posture_steps;
    f_capsule_lie(false);
}

void cs_body::f_catch() {
    if (wgun > 1 || sit_state != posture::standing) return;
    const auto* clothes = owner().get<cs_clothes>();
    const engine::object* held = clothes ? clothes->obj_hold.get() : nullptr;
    const std::string name = held ? held->name : "none";
    const auto& one_hand = cs_main::holds_onehand;
    if (std::find(one_hand.begin(), one_hand.end(), name) == one_hand.end()) return;
    sit_state = posture::catch_crouch;
    target_pos = engine::vec3(0.0f);
    target_pos_counter = catch_steps;
    f_play0("metarig|SitCatch");
}

void cs_body::f_play0(const std::string& state) {
    if (auto* anim = animator_comp.get(); anim && anim->has_state(state, 0)) anim->play(state, 0);
}

void cs_body::f_impact_sound() {
    if (auto* src = audio_src.get(); src && sfx_impact) src->play_one_shot(sfx_impact, 1.0f);
}

void cs_body::f_capsule_lie(bool lying) {
    caps_center = lying ? 0.42f : 0.8f;
    auto* capsule = owner().get<engine::capsule_collider>();
    if (!capsule) return;
    capsule->direction = lying ? 2 : 1;
    capsule->center = {0.0f, caps_center - shoes_offset - scale_offset, 0.0f};
}

void cs_body::f_projector(bool on) {
    if (auto* shadow =
            engine::component_on<engine::projector>(owner().find_child("player_projector")))
        shadow->set_enabled(on);
}

}  // namespace game
