// Arriving on a seat or a ride and getting off again: the arrivals that the walk-to calls, the
// get-up of every seat kind with its refusals, the ride buttons' pushes of the swing and the
// rocking horse, the settling of a tilted ride, sliding along a bench and leaving the wheel.
#include <initializer_list>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/avatar/camera_mode.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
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

// Used on both sides of one handover: f_ride_holds refuses above it and raises swing_stop,
// f_ride_settle calls f_bench_up at or below it. With different limits the two could refuse and
// retry in a loop.
constexpr float level_pitch = 0.1f;  // degrees: a ride this close to level lets its rider off
constexpr float float_drift = 1.0f;  // units per second a ridden swim ring may drift
constexpr float settle_rate = 6.0f;  // fraction per second a tilted ride eases back
constexpr int up_steps = 60;         // physics steps of a get-up
constexpr int float_up_steps = 30;   // of a get-off from a float
constexpr int slide_steps = 30;      // of sliding along a bench
constexpr float horse_torque = 100.0f;
constexpr float swing_impulse = 35.0f;
constexpr float swing_max_pitch = 50.0f;  // degrees the avatar may lean and still push
const engine::vec3 world_up{0.0f, 1.0f, 0.0f};
// What a sphere above a rider may touch: the avatar, the companion and the passes are not in
// the way; the float and the bicycle themselves (loose objects) are not either.
const engine::layer_mask bicycle_room =
    engine::all_layers_but({layer_player, layer_loose, layer_chara, layer_pass, layer_pass2});

bool named(const engine::object* o, std::initializer_list<const char*> names) {
    if (!o) return false;
    for (const char* n : names)
        if (o->name == n) return true;
    return false;
}

// The deck chair is left out although it is also reached through moving_onto_float: its density is
// not changed here and it gets the longer up_steps.
bool is_float_seat(const engine::object* seat) {
    return named(seat, {"trigger_swimring", "trigger_swimring2", "trigger_dolphin"});
}

float pitch_of(const engine::object& o) {
    // Wraps the angle to a signed one around level, so that 350 degrees counts as -10 and the
    // limits work the same on both sides.
    return engine::delta_angle(0.0f, engine::to_euler(o.transform().rotation()).x);
}

engine::object* grandparent(engine::object* o) {
    engine::object* p = o ? o->parent() : nullptr;
    return p ? p->parent() : nullptr;
}

void camera_default_height(engine::world& w) {
    if (cs_camera* cam = w.find_component<cs_camera>()) cam->f_default_height();
}

}  // namespace

// The posture on entry says what was being moved to, and the matching case turns it into the
// settled posture. A refused arrival hands over to f_bench_up and returns before the camera height
// is reset.
void cs_body::f_seat_arrive() {
    engine::object* seat = target_bench.get();
    auto* obstacle = owner().get<engine::nav_obstacle>();
    switch (sit_state) {
        case posture::moving_to_seat:
            if (!f_check_occupied(seat)) {
                f_bench_up();
                return;
            }
            f_enable_kinematic();
            if (obstacle) obstacle->set_enabled(false);
            // Seated is set before f_ride_arrive, which replaces it with riding or in_train for a
            // ride; the other way round would lose that.
            sit_state = posture::seated;
            f_ride_arrive(*seat);
            break;
        case posture::moving_to_desk:
            if (!f_check_occupied(seat)) {
                f_bench_up();
                return;
            }
            f_enable_kinematic();
            sit_state = posture::at_desk;
            break;
        case posture::moving_onto_float: {
            auto* floater = seat ? engine::component_on<Buoyancy>(seat->parent()) : nullptr;
            if (named(seat, {"trigger_deck"})) {
                sit_state = posture::deck_chair;
            } else if (is_float_seat(seat)) {
                const bool dolphin = seat->name == "trigger_dolphin";
                // The float gets denser under its rider: 220 against 150 empty for the dolphin,
                // 550 against 450 for a ring. f_float_off sets the empty values again.
                if (floater) floater->f_new_density(dolphin ? 220.0f : 550.0f);
                sit_state = dolphin ? posture::dolphin_float : posture::swim_ring;
            }
            f_enable_kinematic();
            break;
        }
        default:  // back on its feet after a seat, a desk or a float
            f_disable_kinematic();
            if (auto* rb = rb_comp.get()) {
                // On the wheel f_bench_up leaves the avatar a child of the cabin, so interpolation
                // stays off here; after other seats the avatar moves on its own again.
                const bool wheel = named(seat, {"trigger_fw"});
                rb->interpolation = wheel ? engine::rigidbody_interpolation::none
                                          : engine::rigidbody_interpolation::interpolate;
            }
            sit_state = posture::standing;
            if (auto* clothes = owner().get<cs_clothes>()) clothes->f_restore_tail();
            if (obstacle) obstacle->set_enabled(true);
            break;
    }
    camera_default_height(world());
}

// What arriving on a ride adds to sitting down: the avatar rides along as the seat's child.
void cs_body::f_ride_arrive(engine::object& seat) {
    const std::string& n = seat.name;
    auto* anim = animator_comp.get();
    // Interpolation is off while the avatar is a child of the seat; f_bench_up turns it on again
    // where it clears the parent.
    auto ride_along = [&] {
        if (auto* rb = rb_comp.get()) rb->interpolation = engine::rigidbody_interpolation::none;
        owner().set_parent(&seat, true);
        sit_state = posture::riding;
    };
    if (n == "trigger_train") {
        sit_state = posture::in_train;
    } else if (n == "trigger_rc") {
        ride_along();
    } else if (named(&seat, {"trigger_swing", "trigger_saw", "trigger_rhorse", "trigger_horse"})) {
        ride_along();
        const char* idle = n == "trigger_swing" ? "metarig|SwingIdle" : "metarig|SitSawIdle";
        if (anim && anim->has_state(idle, 0)) anim->cross_fade(idle, 0.2f, 0);
        // A stop request left over from an earlier ride would make f_ride_settle halt this one and
        // get its rider up at once.
        cs_gui_btns::swing_stop = false;
        if (n != "trigger_horse")
            if (auto* btns = world().find_component<cs_gui_btns>()) btns->f_activate("gui_btns");
    } else if (n == "trigger_bicycle") {
        if (anim) {
            anim->set_float("bicycle_speed", 0.0f);
            if (anim->has_state("metarig|LegsBicycle", 6)) anim->play("metarig|LegsBicycle", 6);
        }
        ride_along();
        auto* bike = engine::component_on<cs_bicycle>(grandparent(&seat));
        if (!bike) {
            engine::log::warn("bicycle seat without cs_bicycle two levels up");
            return;
        }
        // The bones are handed over first, so that they are in place when f_activate runs. The
        // avatar already rides along, with or without a cs_bicycle.
        if (auto* looks = owner().get<cs_customize>()) {
            bike->footr_bone = looks->footr_bone;
            bike->footl_bone = looks->footl_bone;
        }
        bike->f_activate(bscale);
    }
}

// A ride that must come to rest or stop first, or has no room above it, keeps its rider.
bool cs_body::f_ride_holds(engine::object& seat) {
    const std::string& n = seat.name;
    // A ring drifting faster than 1 unit per second keeps its rider; a ring without a rigidbody
    // lets go.
    if (sit_state == posture::swim_ring) {
        if (!named(&seat, {"trigger_swimring", "trigger_swimring2"})) return true;
        auto* ring = engine::component_on<engine::rigidbody>(seat.parent());
        return ring && glm::length(ring->velocity()) > float_drift;
    }
    if (sit_state != posture::riding) return false;
    if (owner().parent()) {
        if (n == "trigger_rc") {
            auto* cart = engine::component_on<cs_cart>(grandparent(&seat));
            if (!cart) {
                engine::log::warn("coaster seat without cs_cart two levels up");
                return true;
            }
            // The cart lets its rider off at step 0 or 4, the merry-go-round below at step 0. A
            // missing controller keeps the rider, since the step cannot be read.
            if (cart->cart_step != 0 && cart->cart_step != 4) {
                cs_message::f_gui_message("notnow");
                return true;
            }
        } else if (n == "trigger_horse") {
            auto* mgr = engine::component_on<cs_mgr>(grandparent(seat.parent()));
            if (!mgr) {
                engine::log::warn("merry-go-round seat without cs_mgr three levels up");
                return true;
            }
            if (mgr->step != 0) {
                cs_message::f_gui_message("notnow");
                return true;
            }
        }
    }
    // A tilted ride does not simply refuse: swing_stop asks f_ride_settle to level it, and that
    // calls f_bench_up again once the pitch is within 0.1 degrees, so one request to get up is
    // enough.
    if (named(&seat, {"trigger_saw", "trigger_rhorse", "trigger_swing"}) &&
        std::abs(pitch_of(seat)) > level_pitch) {
        cs_gui_btns::swing_stop = true;
        return true;
    }
    return false;
}

// Getting up runs in order: find the seat, ask f_ride_holds, release the ride, let f_up_kind
// choose animation, target and posture, and last start the counter. The table and the bed leave
// for their own routines on the way.
void cs_body::f_bench_up() {
    engine::object* seat = f_check_bench(false);
    target_bench = seat;
    if (!seat) {
        if (sit_state != posture::swim_ring && sit_state != posture::riding) f_ground_up();
        return;
    }
    if (f_ride_holds(*seat)) return;
    const engine::transform& t = transform();
    if (engine::object* ride = seat->parent()) {
        if (cs_main::gui_state != "message") cs_main::gui_state = "none";
        if (cs_main* m = cs_main::manager()) engine::set_active(m->gui_btns, false);
        if (!is_float_seat(seat))
            if (auto* rb = ride->get<engine::rigidbody>()) {
                // f_ride_settle may have made the ride kinematic; without this it would stay
                // frozen after its rider is gone.
                rb->is_kinematic = false;
                rb->wake_up();
            }
    }
    // The sphere of radius 1 is centred 1.1 above the avatar, so its lowest point is 0.1 above the
    // avatar's position and flat ground there does not block.
    if (sit_state == posture::riding && seat->name == "trigger_bicycle" &&
        world().system<engine::physics_world>().check_sphere(
            t.position() + t.up() * 1.1f, 1.0f, bicycle_room, engine::query_triggers::ignore)) {
        cs_message::f_gui_message("poslock");
        return;
    }
    if (seat->name == "trigger_table") {
        f_ground_up();
        return;
    }
    if (cs_main* m = cs_main::manager()) m->f_triggers_reset();
    cs_main::bench_spot = {};
    f_impact_sound();
    if (seat->name == "trigger_bed") {
        f_bed_up(seat);
        return;
    }
    f_up_kind(*seat);
    // A swing's rider stays kinematic while rising, and f_seat_arrive lets go of it at the end.
    if (seat->name != "trigger_swing") f_disable_kinematic();
    // The wheel keeps its rider as a child, because f_fw_end finds the cabin and the wheel through
    // the avatar's parent.
    if (seat->name != "trigger_fw") {
        if (auto* rb = rb_comp.get())
            rb->interpolation = engine::rigidbody_interpolation::interpolate;
        owner().set_parent(nullptr, true);
    }
    // While this is not 0, f_standing_lock and f_angular_damping stand back, so they do not brake
    // the move to target_pos.
    target_pos_counter = is_float_seat(seat) ? float_up_steps : up_steps;
}

// The first of the places beside the rider with room for it, else straight up.
engine::vec3 cs_body::f_room_beside(std::initializer_list<engine::vec3> offsets,
                                    engine::layer_mask mask) {
    auto& physics = world().system<engine::physics_world>();
    const engine::vec3 P = transform().position();
    // The order of the offsets is the order of preference. The fallback half a unit up is not
    // tested for room.
    for (const engine::vec3& o : offsets)
        if (!physics.check_sphere(P + o, 0.5f, mask, engine::query_triggers::ignore)) return P + o;
    return P + world_up * 0.5f;
}

// Step 8 of getting up: the animation, the target and the posture of the seat's kind.
void cs_body::f_up_kind(engine::object& seat) {
    const std::string& n = seat.name;
    const engine::transform& t = transform();
    const engine::vec3 P = t.position(), f = t.forward(), r = t.right(), u = t.up();
    const engine::transform& s = seat.transform();
    auto* anim = animator_comp.get();
    sit_state = posture::rising_from_seat;
    if (n == "trigger_fw") {
        f_play0("metarig|SitBenchUp");
        target_pos = engine::vec3(s.position().x, P.y, s.position().z) + s.forward() * 0.7f;
    } else if (n == "trigger_train") {
        f_play0("metarig|SitTrainUp");
        target_pos = P - f * 0.6f;
    } else if (named(&seat, {"trigger_saw", "trigger_rhorse", "trigger_horse"})) {
        f_play0("metarig|SitSawUp");
        target_pos = P - f * (n == "trigger_saw" ? 0.6f : 0.85f);
    } else if (n == "trigger_bicycle") {
        target_pos = f_room_beside(
            {-f * 0.7f + u * 0.6f, r * 0.7f + u * 0.6f, -r * 0.7f + u * 0.6f, f * 0.7f + u * 0.6f},
            bicycle_room);
        // Layers 6 and 5 go back to their None states; the legs would otherwise keep the cycling
        // state that f_ride_arrive started.
        if (anim) {
            if (anim->has_state("metarig|LegsNone", 6)) anim->play("metarig|LegsNone", 6);
            if (anim->has_state("metarig|UpperNone", 5)) anim->play("metarig|UpperNone", 5);
        }
        f_play0("metarig|SitSawUp");
        if (auto* bike = engine::component_on<cs_bicycle>(grandparent(&seat))) bike->f_deactivate();
    } else if (named(&seat, {"trigger_desk", "trigger_sdesk", "trigger_deskr", "trigger_sdeskr"})) {
        // The two seats with an r at the end are left to the right, the others to the left.
        const float side = named(&seat, {"trigger_deskr", "trigger_sdeskr"}) ? 0.7f : -0.7f;
        f_play0("metarig|SitCafeUp");
        target_pos = P + r * side - s.forward() * 0.53f;
        sit_state = posture::rising_from_desk;
    } else if (named(&seat, {"trigger_2desk", "trigger_2table"})) {
        if (cs_chara::behavior == "eat") cs_chara::behavior = "follow";
        f_play0("metarig|SitCafeUp");
        target_pos = P - r * 0.9f - f * 0.2f;
        sit_state = posture::rising_from_desk;
    } else if (n == "trigger_deck") {
        if (anim && anim->has_state("metarig|SitDeckUp", 0))
            anim->cross_fade("metarig|SitDeckUp", 0.3f, 0);
        if (auto* looks = owner().get<cs_customize>()) looks->f_reset_emotion(0);
        target_pos = P + r * 0.8f + f * 0.5f;
        sit_state = posture::getting_off_float;
    } else if (is_float_seat(&seat)) {
        f_float_off(seat);
    } else {  // benches, chairs, the coaster and any other seat
        f_play0("metarig|SitBenchUp");
        target_pos = P + f * 0.4f;
    }
}

void cs_body::f_float_off(engine::object& seat) {
    const engine::transform& t = transform();
    const engine::vec3 r = t.right(), u = t.up();
    const bool dolphin = seat.name == "trigger_dolphin";
    // Right is tried before left. Unlike bicycle_room this mask does not leave out layer_chara, so
    // the companion can block a side.
    target_pos =
        f_room_beside({r * 1.1f + u * 0.6f, -r * 1.1f + u * 0.6f},
                      engine::all_layers_but({layer_player, layer_loose, layer_pass, layer_pass2}));
    if (!dolphin)
        if (cs_camera* cam = world().find_component<cs_camera>())
            cam->f_camera_lock(camera_mode::free, {});
    engine::object* ride = seat.parent();
    auto* floater = engine::component_on<Buoyancy>(ride);
    // The float goes back to its empty density, layer and drag just when no obj_chara child is
    // left on it.
    if (ride && !seat.find_child("obj_chara")) {
        if (floater) floater->f_new_density(dolphin ? 150.0f : 450.0f);
        ride->set_layer(0);
        if (!dolphin)
            if (auto* rb = ride->get<engine::rigidbody>()) {
                rb->drag = 3.0f;
                rb->angular_drag = 3.0f;
            }
    }
    f_play0(dolphin ? "metarig|SitDolphinUp" : "metarig|SwimringUp");
    if (floater) floater->f_splash();
    target_rot = t.rotation();
    sit_state = posture::getting_off_float;
}

// The second half of a refused get-up: while swing_stop is set, each call turns the ride a little
// toward level, and the one that finds it level gets the rider up.
void cs_body::f_ride_settle() {
    if (!cs_gui_btns::swing_stop) return;
    engine::object* seat = owner().parent();
    if (!seat) return;
    // A saw is turned two levels above the seat, the other rides one.
    engine::object* ride = seat->name == "trigger_saw" ? grandparent(seat) : seat->parent();
    if (!ride) return;
    if (auto* rb = ride->get<engine::rigidbody>()) {
        rb->collision_detection = engine::collision_detection_mode::continuous_speculative;
        // Kinematic, so that gravity and leftover swing do not work against the rotation written
        // below.
        rb->is_kinematic = true;
    }
    const engine::vec3 e = engine::to_euler(ride->transform().rotation());
    const float q = engine::delta_angle(0.0f, e.x);
    if (std::abs(q) <= level_pitch) {
        // Cleared before f_bench_up, because f_ride_holds may set it again when the seat itself is
        // still tilted; clearing it afterwards would lose that request.
        cs_gui_btns::swing_stop = false;
        if (sit_state == posture::riding) f_bench_up();
        return;
    }
    if (named(seat, {"trigger_saw", "trigger_rhorse", "trigger_swing"})) {
        // With a physics step of 0.02 seconds each call removes 12 percent: 10 degrees become 8.8.
        // Yaw and roll are kept.
        const float x = engine::lerp_angle(q, 0.0f, settle_rate * engine::time::fixed_delta());
        ride->transform().set_rotation(engine::euler(x, e.y, e.z));
    }
}

engine::rigidbody* cs_body::ride_body() {
    return engine::component_on<engine::rigidbody>(grandparent(&owner()));
}

void cs_body::f_horse() {
    if (!owner().parent()) return;
    engine::rigidbody* rb = ride_body();
    if (!rb) return;
    const float p = pitch_of(owner());
    // Torque on a kinematic body has no effect, and f_ride_settle may have left it so.
    rb->is_kinematic = false;
    // The sign follows the avatar's own pitch, with the change at -1 degree: level gives a
    // positive torque, -5 degrees a negative one.
    rb->add_torque(transform().right() * (p > -1.0f ? horse_torque : -horse_torque));
}

void cs_body::f_swing() {
    // At 50 degrees or more neither the animation nor the impulse comes, which limits how high
    // repeated pushes can drive the swing.
    if (!owner().parent() || std::abs(pitch_of(owner())) >= swing_max_pitch) return;
    f_play0("metarig|Swing");
    if (engine::rigidbody* rb = ride_body()) {
        rb->is_kinematic = false;
        rb->add_force(transform().forward() * swing_impulse, engine::force_mode::impulse);
    }
}

void cs_body::f_fw_end() {
    engine::object* cabin = owner().parent();
    if (!cabin) return;
    // This needs the parent that f_bench_up left in place. Without the exit spot the avatar stays
    // in the cabin unchanged.
    engine::object* wheel = cabin->parent();
    engine::object* exit = wheel ? wheel->find_child("obj_entrance/return_spot2") : nullptr;
    if (!exit) {
        engine::log::warn("Ferris wheel without obj_entrance/return_spot2");
        return;
    }
    sit_state = posture::standing;
    f_rb_reset();
    f_play0("metarig|AAAIdle");
    if (auto* clothes = owner().get<cs_clothes>()) clothes->f_restore_tail();
    const engine::transform& e = exit->transform();
    transform().set_position(e.position() + e.forward() * 1.0f);
    target_pos = engine::vec3(0.0f);
    // Ends a get-up still running, whose target lies by the cabin seat, and lets f_standing_lock
    // work again.
    target_pos_counter = 0;
    cs_main* m = cs_main::manager();
    // With f_check_pillow at anything but 1 the pillow comes along: unparented, placed 1 unit
    // above the exit spot and returned to physics.
    if (cs_main::player.gfref == pillow_partner && m && m->f_check_pillow() != 1) {
        if (engine::object* pillow = world().find("pf_pillow")) {
            pillow->set_parent(nullptr, true);
            pillow->transform().set_position(e.position() + e.up() * 1.0f);
            if (auto* rb = pillow->get<engine::rigidbody>()) rb->is_kinematic = false;
        }
    }
    camera_default_height(world());
}

void cs_body::f_bench_move(float dist) {
    if (sit_state != posture::seated) return;
    f_play0("metarig|SitMove");
    target_pos = transform().position() + transform().right() * dist;
    // Going back to moving_to_seat sends the slide through f_seat_arrive, so the new place is
    // checked for being occupied and the avatar is seated again. A negative dist slides left.
    sit_state = posture::moving_to_seat;
    target_pos_counter = slide_steps;
}

}  // namespace game
