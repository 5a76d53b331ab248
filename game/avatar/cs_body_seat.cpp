// The sit button and getting up. So far what the avatar's own postures need: up from the
// ground, from the crawl and out of bed, and the arrival back on its feet. Sitting down on
// seats and rides and getting off them come with the seats work; those calls are noted.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/core/call_log.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/dialogue/cs_message.h"
#include "game/looks/cs_clothes.h"

namespace game {

namespace {

constexpr float seat_reach_height = 0.5f;
constexpr float seat_reach_radius = 0.55f;

// Whether the held item may not go down with the avatar onto the ground.
bool held_disallows_sitting() {
    const std::string& held = cs_main::player.equip[hand_slot];
    if (held == "0") return false;
    const std::string uid(item_value::uid(held));
    const std::string category = held.size() < 4 ? "0" : held.substr(0, 3);
    return std::any_of(cs_main::sit_disallow.begin(), cs_main::sit_disallow.end(),
                       [&](const std::string& e) { return e == uid || e == category; });
}

}  // namespace

// Layer 0's state tag; without an animator (the placeholder body) the avatar counts as idle.
static bool layer0_is(const engine::animator* anim, const char* tag) {
    if (!anim || anim->layer_count() == 0) return std::string(tag) == "tag_idle";
    return anim->current_state(0).is_tag(tag);
}

void cs_body::f_sit() {
    if (target_pos_counter > 0) return;
    if (sit_state == posture::standing && cs_main::vr > vr_none) return;
    if (wgun >= 2) f_wgun_reset();
    if (sit_state == posture::standing && held_disallows_sitting()) {
        cs_message::f_gui_message("handsfull");
        return;
    }
    const engine::animator* anim = animator_comp.get();
    if (layer0_is(anim, "tag_idle")) {
        if (sit_state == posture::on_ground) {
            f_ground_up();
            return;
        }
        if (posture::any_of(sit_state, {posture::seated, posture::at_desk, posture::riding,
                                        posture::in_train, posture::deck_chair, posture::swim_ring,
                                        posture::dolphin_float, posture::in_bed})) {
            f_bench_up();
            return;
        }
    }
    if (sit_state == posture::crawling) {
        if (layer0_is(anim, "tag_idle") || layer0_is(anim, "tag_walk")) f_crawl_up();
        return;
    }
    if (sit_state != posture::standing) return;
    if (!layer0_is(anim, "tag_idle") && !layer0_is(anim, "tag_walk") &&
        !layer0_is(anim, "tag_rotate"))
        return;
    f_bench_down();  // the seat search and the ground test come with the seats work
}

void cs_body::f_bench_up() {
    // The seat in reach: the last trigger tagged as a seat (or named as a table or bench).
    engine::vec3 centre = transform().position();
    centre.y += seat_reach_height;
    engine::object* seat = nullptr;
    for (engine::collider* c : world().system<engine::physics_world>().overlap_sphere(
             centre, seat_reach_radius, engine::all_layers, engine::query_triggers::include)) {
        engine::object& o = c->owner();
        if (o.tag == "tag_bench" || o.name == "trigger_table" || o.name == "trigger_2table" ||
            o.name == "trigger_2desk" || o.name == "trigger_bench")
            seat = &o;
    }
    target_bench = seat;
    if (!seat) {
        if (sit_state != posture::swim_ring && sit_state != posture::riding) f_ground_up();
        return;
    }
    if (seat->name != "trigger_bed") {
        call_log::note("cs_body.f_bench_up");
        return;
    }
    if (cs_main* m = cs_main::manager()) m->f_triggers_reset();
    cs_main::bench_spot = {};
    f_impact_sound();
    f_bed_up(seat);
}

void cs_body::f_seat_arrive() {
    if (!posture::any_of(sit_state, {posture::rising_from_seat, posture::rising_from_desk,
                                     posture::getting_off_float})) {
        call_log::note("cs_body.f_seat_arrive");
        return;
    }
    f_disable_kinematic();
    if (auto* rb = rb_comp.get()) {
        const bool wheel = target_bench && target_bench->name == "trigger_fw";
        rb->interpolation = wheel ? engine::rigidbody_interpolation::none
                                  : engine::rigidbody_interpolation::interpolate;
    }
    sit_state = posture::standing;
    if (auto* clothes = owner().get<cs_clothes>()) clothes->f_restore_tail();
    if (cs_camera* cam = world().find_component<cs_camera>()) cam->f_default_height();
    if (auto* obstacle = owner().get<engine::nav_obstacle>()) obstacle->set_enabled(true);
}

}  // namespace game
