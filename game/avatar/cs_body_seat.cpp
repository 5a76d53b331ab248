// The sit button, the seats and the rides: which seat is in reach and whether it is free,
// sitting down on each kind of seat, what arriving on it does, getting up again, the swing's and
// the rocking horse's pushes, the settling of a tilted ride before the rider gets off, and the
// way out of the Ferris wheel. Every move onto or off a seat is a walk-to (cs_body_walkto.cpp);
// a ride carries the avatar as a kinematic child of its moving part.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ray.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/dialogue/cs_gui_btns.h"
#include "game/dialogue/cs_message.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/world/buoyancy.h"
#include "game/world/cs_bicycle.h"
#include "game/world/cs_cart.h"
#include "game/world/cs_mgr.h"

namespace game {

namespace {

// Also lifts the sphere of the occupied test, where it is measured from the seat's position
// instead of the avatar's.
constexpr float seat_reach_height = 0.5f;  // units above the feet
constexpr float seat_reach_radius = 0.55f;
constexpr float occupied_radius = 0.35f;
// Compared with the angle between world up and the seat's up axis, so the direction of the lean
// does not matter, and exactly 15 still passes.
constexpr float max_tilt = 15.0f;        // degrees off upright a seat may lean
constexpr int sit_steps = 90;            // physics steps of a sit-down
constexpr float desk_second_leg = 0.5f;  // seconds of the sideways approach to a desk
const engine::vec3 world_up{0.0f, 1.0f, 0.0f};

// Exact name match; a null object matches nothing, so callers may pass a lookup's result
// unchecked.
bool named(const engine::object* o, std::initializer_list<const char*> names) {
    if (!o) return false;
    for (const char* n : names)
        if (o->name == n) return true;
    return false;
}

// These seats hang under a floating parent. The group is checked in, mounted and re-aimed
// together, but each name has its own offset in f_seat_target; a name added here alone would get
// the bench offset.
bool is_float_seat(const engine::object* seat) {
    return named(seat, {"trigger_swimring", "trigger_swimring2", "trigger_dolphin"});
}

// trigger_2desk and trigger_2table stay out: they share the desk's animation and posture but are
// approached in one leg, without the sideways step.
bool is_desk(const engine::object* seat) {
    return named(seat, {"trigger_desk", "trigger_sdesk", "trigger_deskr", "trigger_sdeskr"});
}

// Signed distance along the seat's right axis. Call it for desks alone, because every name outside
// the two listed yields -0.7.
float desk_side(const engine::object* seat) {
    return named(seat, {"trigger_deskr", "trigger_sdeskr"}) ? 0.7f : -0.7f;
}

engine::vec3 at_height(const engine::vec3& p, float y) { return {p.x, y, p.z}; }

// Drops pitch and roll and keeps the heading.
void level(engine::object* o) {
    if (!o) return;
    const float yaw = engine::to_euler(o->transform().rotation()).y;
    o->transform().set_rotation(engine::euler(0.0f, yaw, 0.0f));
}

void hold_kinematic(engine::rigidbody* rb) {
    if (!rb) return;
    rb->collision_detection = engine::collision_detection_mode::continuous_speculative;
    rb->is_kinematic = true;
}

// Null at any step gives null, which level() accepts, so the two can be chained without a check.
engine::object* grandparent(engine::object* o) {
    engine::object* p = o ? o->parent() : nullptr;
    return p ? p->parent() : nullptr;
}

// An entry of sit_disallow bars either one item, by its uid, or a whole category, by the first
// three characters of the held value.
bool held_disallows_sitting() {
    const std::string& held = cs_main::player.equip[hand_slot];
    if (held == "0") return false;
    const std::string uid(item_value::uid(held));
    // A held value "abc12" falls in category "abc"; one of three characters or fewer gets "0" and
    // is in practice matched by its uid.
    const std::string category = held.size() < 4 ? "0" : held.substr(0, 3);
    const auto& list = cs_main::sit_disallow;
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& e) { return e == uid || e == category; });
}

// Layer 0's state tag; without an animator (the placeholder body) the avatar counts as idle.
bool layer0_is(const engine::animator* anim, const char* tag) {
    if (!anim || anim->layer_count() == 0) return std::string(tag) == "tag_idle";
    return anim->current_state(0).is_tag(tag);
}

}  // namespace

// Null means either no seat in reach or, with occupied set, that the chosen one is taken. f_sit
// asks without the occupied test, so a taken seat still leads on to f_bench_down and its "cantsit"
// message and does not turn into sitting on the ground.
engine::object* cs_body::f_check_bench(bool occupied) {
    engine::vec3 centre = transform().position();
    centre.y += seat_reach_height;
    engine::object* seat = nullptr;
    // The last seat the query returns wins, not the nearest.
    for (engine::collider* c : world().system<engine::physics_world>().overlap_sphere(
             centre, seat_reach_radius, engine::all_layers, engine::query_triggers::include)) {
        engine::object& o = c->owner();
        if (o.tag == "tag_bench" ||
            named(&o, {"trigger_table", "trigger_2table", "trigger_2desk", "trigger_bench"}))
            seat = &o;
    }
    if (occupied && seat) return f_check_occupied(seat);
    return seat;
}

// Hands back the same seat when it is free and null when it is taken, so the result can be used
// directly as the seat to sit on.
engine::object* cs_body::f_check_occupied(engine::object* bench_detect) {
    if (!bench_detect) return nullptr;
    engine::vec3 centre = bench_detect->transform().position();
    centre.y += seat_reach_height;
    const auto& ignore = cs_chara::sit_ignore_array;
    // On a seat named in this list a companion or a pillow does not count as an occupant.
    const bool shared = std::find(ignore.begin(), ignore.end(), bench_detect->name) != ignore.end();
    const engine::object* self = &owner();
    for (engine::collider* c : world().system<engine::physics_world>().overlap_sphere(
             centre, occupied_radius, engine::all_layers_but({0, 1, layer_loose}),
             engine::query_triggers::include)) {
        const engine::object& o = c->owner();
        // What the avatar itself carries never takes its own seat.
        bool own = false;
        // The climb starts at the hit object itself, so the avatar's own collider is skipped too,
        // and it stops once there is no further parent.
        for (const engine::object* p = &o; p && !own; p = p->parent()) own = p == self;
        if (own) continue;
        // Must follow the own test, or the avatar's own worn things could block it. Unlike the
        // next check, this one holds for shared seats as well.
        if (o.layer() == layer_worn) return nullptr;
        if (!shared && (o.name == "obj_chara" || o.name == "pf_pillow")) return nullptr;
    }
    return bench_detect;
}

// One button for both directions: the current posture picks between getting up and sitting down,
// and a seat in reach goes before the ground.
void cs_body::f_sit() {
    // A walk-to is still counting down; another press now would replace the target it is heading
    // for.
    if (target_pos_counter > 0) return;
    // Bars sitting down alone; an avatar already seated can still get up in these modes.
    if (sit_state == posture::standing && cs_main::vr > vr_none) return;
    if (wgun >= 2) f_wgun_reset();
    if (sit_state == posture::standing && held_disallows_sitting()) {
        cs_message::f_gui_message("handsfull");
        return;
    }
    const engine::animator* anim = animator_comp.get();
    // Getting up from the ground or a seat needs the idle animation. In any other state the press
    // drops through to the standing check below and does nothing.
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
    // Kept outside the idle block because a crawling avatar may also get up in mid-walk.
    if (sit_state == posture::crawling) {
        if (layer0_is(anim, "tag_idle") || layer0_is(anim, "tag_walk")) f_crawl_up();
        return;
    }
    if (sit_state != posture::standing) return;
    if (!layer0_is(anim, "tag_idle") && !layer0_is(anim, "tag_walk") &&
        !layer0_is(anim, "tag_rotate"))
        return;
    // Returns whatever f_sit_on decides, so a refused seat never ends in sitting on the ground
    // beside it.
    if (engine::object* seat = f_check_bench(false)) {
        f_sit_on(*seat);
        return;
    }
    if (!(sea_level > -0.1f && sea_level < 0.1f)) return;  // water at the feet: silently not
    if (f_ground_test())
        f_ground_down();
    else
        cs_message::f_gui_message("cantsit");
}

// Last refusals before the sit-down starts. Rides that rest at a slant are levelled first: one
// leaning 20 degrees would fail the 15 degree test, while after levelling only the lean of the
// parts below the levelled object counts.
void cs_body::f_sit_on(engine::object& seat) {
    if (seat.name == "trigger_saw" || seat.name == "trigger_bicycle") {
        level(grandparent(&seat));
    } else if (seat.name == "trigger_rhorse") {
        if (engine::object* horse = seat.parent()) {
            level(horse);
            // Made kinematic before it is put back on its parent's origin, so forces do not push
            // it off again.
            hold_kinematic(horse->get<engine::rigidbody>());
            horse->transform().set_local_position(engine::vec3(0.0f));
        }
    }
    if (engine::angle(world_up, seat.transform().up()) > max_tilt) {
        cs_message::f_gui_message("notnow");
        return;
    }
    // Stricter than the sit_disallow list: an item that passed f_sit is still refused here on
    // every seat but trigger_bench and trigger_fw.
    if (seat.name != "trigger_bench" && seat.name != "trigger_fw" &&
        cs_main::player.equip[hand_slot] != "0") {
        cs_message::f_gui_message("handsfull");
        return;
    }
    f_bench_down();
}

// Two conditions: the ground must be level under four points around the avatar, and the space just
// above it must be free of obstacles.
bool cs_body::f_ground_test() {
    auto& physics = world().system<engine::physics_world>();
    const engine::transform& t = transform();
    // Starting half a unit up lets the rays meet ground slightly higher than the avatar's own
    // position.
    const engine::vec3 base = t.position() + t.up() * 0.5f;
    const engine::vec3 offsets[] = {t.forward() * 0.5f, t.forward() * -0.5f, t.right() * 0.5f,
                                    t.right() * -0.5f};
    float first = 0.0f;
    for (int i = 0; i < 4; ++i) {
        engine::raycast_hit hit;
        float height = 0.0f;  // a ray into nothing counts as height 0
        // Rounding to thousandths makes the exact comparison below usable: 1.2004 and 1.2001 both
        // become 1.2 and agree, while 1.202 against 1.2 refuses the spot.
        if (physics.raycast(engine::ray(base + offsets[i], -world_up), hit, 10.0f, player_mask,
                            engine::query_triggers::ignore))
            height = engine::round_half_even(hit.point.y * 1000.0f) / 1000.0f;
        if (i == 0)
            first = height;
        else if (height != first)
            return false;
    }
    const engine::vec3 p = t.position();
    // The box keeps to the world axes, so turning on the spot does not change the answer.
    // Characters and worn things are left out and do not block.
    return !physics.check_box(
        {p.x, p.y + 0.3f, p.z}, {0.7f, 0.2f, 0.7f}, engine::identity_quat(),
        engine::all_layers_but({layer_player, layer_chara, layer_worn, layer_pass, layer_pass2}),
        engine::query_triggers::ignore);
}

// Where the avatar sits on the seat, from the seat's place and axes now: the sit-down's target
// and the re-aim of a seat that moves.
engine::vec3 cs_body::f_seat_target(const engine::object& seat) const {
    // Offsets run along the seat's own axes and mostly scale with bscale: at 1.2, trigger_saw
    // gives 0.6 up and 0.15 forward. Results built with at_height keep the avatar's present
    // height; the others take theirs from the seat.
    const engine::transform& s = seat.transform();
    const engine::vec3 S = s.position(), F = s.forward(), R = s.right(), U = s.up();
    const engine::vec3 P = transform().position();
    const float b = bscale;
    const std::string& n = seat.name;
    if (n == "trigger_train") return S + U * (b / 2.1f) + F * (b / 3.0f);
    if (n == "trigger_swing") return S + U * (b / 2.1f) - F * (b / 3.0f);
    if (named(&seat, {"trigger_saw", "trigger_rhorse", "trigger_horse"}))
        return S + U * (b / 2.0f) + F * (b / 8.0f);
    if (n == "trigger_bicycle") return S + U * (b / 20.0f) + F * (b / 1.65f);
    // For a desk this is the first leg, a point 0.7 to the side; f_sit_kind schedules the second.
    if (is_desk(&seat)) return at_height(S, P.y) + R * desk_side(&seat);
    // At bscale 1.2 this comes to 0.2 - 0.4, a point 0.2 behind the seat's origin.
    if (named(&seat, {"trigger_2desk", "trigger_2table"}))
        return at_height(S, P.y) + F * 0.2f - F * (b / 3.0f);
    if (n == "trigger_deck") return S + U * (b / 3.0f);
    if (n == "trigger_swimring") return S + U * (b / 2.8f);
    if (n == "trigger_swimring2") return S - F * 0.4f + U * (b / 2.8f);
    if (n == "trigger_dolphin") return S - U * 0.17f + U * (b / 2.0f) + F * (b / 8.0f);
    return at_height(S, P.y) + F * 0.28f;  // benches, chairs, the wheel and the coaster
}

// Looks the seat up again, this time with the occupied test, and runs the checks that can still
// turn back before bench_spot and the posture change. f_sit_kind then sets the movement going.
void cs_body::f_bench_down() {
    engine::object* seat = f_check_bench(true);
    target_bench = seat;
    if (!seat) {
        cs_message::f_gui_message("cantsit");
        sit_state = posture::standing;
        return;
    }
    // The bed starts no walk-to here; target_bench is all that has been set.
    if (seat->name == "trigger_bed") return;
    // Zero stands for "no target yet" and is tested at the end, after f_sit_kind has had its
    // chance to fill it in.
    target_pos = engine::vec3(0.0f);
    engine::object* spot = seat->find_child("trigger_spot");
    // f_sit_kind uses the spot of a trigger_table without a check, so its absence has to be caught
    // here.
    if (seat->name == "trigger_table" && !spot) {
        engine::log::warn("seat ", seat->name, " has no trigger_spot");
        cs_message::f_gui_message("cantsit");
        return;
    }
    // The ride is straightened before f_sit_kind runs, because the target is worked out from the
    // seat's axes at that moment.
    if (engine::object* ride = seat->parent()) {
        if (seat->name == "trigger_swing") {
            hold_kinematic(ride->get<engine::rigidbody>());
            level(ride);
        } else if (named(seat, {"trigger_saw", "trigger_rhorse"})) {
            level(ride->parent());
        }
    }
    if (is_float_seat(seat)) {
        auto* floater = engine::component_on<Buoyancy>(seat->parent());
        auto* rb = engine::component_on<engine::rigidbody>(seat->parent());
        if (!floater) {
            engine::log::warn("float seat ", seat->name, " has no Buoyancy on its parent");
            return;
        }
        // Turns back without a message unless the floater reports water_float or its body is
        // already held kinematic.
        if (!floater->water_float && !(rb && rb->is_kinematic)) return;
    }
    // The sit-down is settled from here on; f_bicycle_pose later reads bench_spot to find the
    // ride.
    cs_main::bench_spot = seat;
    cs_main* m = cs_main::manager();
    if (m) m->f_triggers_activate();
    if (seat->name != "trigger_table") f_impact_sound();
    auto* clothes = owner().get<cs_clothes>();
    if (clothes && !named(seat, {"trigger_bench", "trigger_swing", "trigger_saw", "trigger_horse",
                                 "trigger_rhorse", "trigger_table"}))
        clothes->f_hide_tail();
    f_sit_kind(*seat, spot);
    // A seat's trigger_spot, where there is one, decides the facing, even on kinds whose position
    // is taken from the seat itself.
    if (glm::dot(target_pos, target_pos) != 0.0f && sit_state != posture::standing)
        target_rot = (spot ? spot : seat)->transform().rotation();
}

// Step 9 of the sit-down: the animation, the posture and the target of the seat's kind.
void cs_body::f_sit_kind(engine::object& seat, engine::object* spot) {
    const std::string& n = seat.name;
    const engine::vec3 P = transform().position();
    const engine::transform& s = seat.transform();
    // Set before the kind is known, so a seat that matches no branch still blocks the sit button
    // while the count lasts.
    target_pos_counter = sit_steps;
    if (named(&seat, {"trigger_bench", "trigger_chair", "trigger_fw", "trigger_rc"})) {
        if (seat.find_child("phair_start"))
            if (cs_main* m = cs_main::manager()) m->f_hairstyle_player();
        f_play0("metarig|SitBench");
        sit_state = posture::moving_to_seat;
    } else if (named(&seat, {"trigger_train", "trigger_swing", "trigger_saw", "trigger_rhorse",
                             "trigger_horse"})) {
        f_enable_kinematic();
        f_play0(n == "trigger_train"   ? "metarig|SitTrain"
                : n == "trigger_swing" ? "metarig|SitBench"
                                       : "metarig|SitSaw");
        sit_state = posture::moving_to_seat;
    } else if (n == "trigger_bicycle") {
        f_enable_kinematic();
        if (auto* anim = animator_comp.get()) {
            if (anim->has_state("metarig|SitBicycle", 0)) anim->play("metarig|SitBicycle", 0, 0.5f);
            // Halfway through the clip is the straight-ahead pose, the same value f_bicycle_pose
            // gives for a steering angle of 0.
            if (anim->has_state("metarig|Bicycle", 5)) anim->play("metarig|Bicycle", 5, 0.5f);
        }
        sit_state = posture::moving_to_seat;
    } else if (is_desk(&seat) || named(&seat, {"trigger_2desk", "trigger_2table"})) {
        f_play0("metarig|SitCafe");
        sit_state = posture::moving_to_desk;
        if (is_desk(&seat)) {
            // Sideways along the desk first, then in to the chair.
            const engine::vec3 in =
                at_height(s.position(), P.y) + s.forward() * 0.53f - s.forward() * (bscale / 3.0f);
            // The end point lies 0.53 - bscale / 3 along the seat's forward axis, 0.13 at bscale
            // 1.2, while target_pos below first receives the side point.
            start_routine(f_target_pos(in, desk_second_leg, posture::moving_to_desk));
        }
    } else if (n == "trigger_table") {
        sit_state = posture::walking_to_floor;
        // The spot's position is taken whole, height included, hence the return before
        // f_seat_target would replace it.
        target_pos = spot->transform().position();
        return;
    } else if (n == "trigger_deck") {
        f_enable_kinematic();
        if (auto* looks = owner().get<cs_customize>()) looks->f_emotion("sleep");
        f_play0("metarig|SitDeck");
        owner().set_parent(&seat, true);
        sit_state = posture::moving_onto_float;
    } else if (is_float_seat(&seat)) {
        // Not null here: f_bench_down turns back when the parent carries no Buoyancy.
        engine::object* ride = seat.parent();
        // f_check_occupied leaves this layer out, so the ride's own collider does not count as
        // someone on the seat.
        ride->set_layer(layer_loose);
        if (auto* floater = ride->get<Buoyancy>()) floater->f_splash_delay(0.5f);
        owner().set_parent(&seat, true);
        f_enable_kinematic();
        f_play0(n == "trigger_dolphin" ? "metarig|SitDolphin" : "metarig|Swimring");
        sit_state = posture::moving_onto_float;
    } else {
        return;  // any other seat: the common steps only
    }
    target_pos = f_seat_target(seat);
}

// Keeps the walk-to aimed at a seat that moves during it; the target set at the start would fall
// behind.
void cs_body::f_seat_reaim() {
    engine::object* seat = target_bench.get();
    if (!seat) return;
    const engine::transform& s = seat->transform();
    if (seat->name == "trigger_fw") {
        // 0.28 matches the sit-down offset in f_seat_target; rising uses 0.7 to bring the avatar
        // out in front of the seat. In other postures the 0 leaves the target untouched.
        const float ahead = sit_state == posture::moving_to_seat     ? 0.28f
                            : sit_state == posture::rising_from_seat ? 0.7f
                                                                     : 0.0f;
        if (ahead > 0.0f)
            target_pos = at_height(s.position(), transform().position().y) + s.forward() * ahead;
        return;
    }
    // Limited to the way onto the seat, so the target for getting up is not overwritten.
    if ((is_float_seat(seat) && sit_state == posture::moving_onto_float) ||
        (seat->name == "trigger_bicycle" && sit_state == posture::moving_to_seat)) {
        target_pos = f_seat_target(*seat);
        target_rot = s.rotation();
    }
}

}  // namespace game
