// The companion's seats: which seat is near her and whether it is free, the sit/stand toggle,
// sitting down on each kind of seat with its own place and pose, getting up again, and the
// ground.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ray.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_clothes.h"
#include "game/world/buoyancy.h"
#include "game/world/cs_cart.h"

namespace game {

namespace {

bool named(const engine::object& o, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (o.name == n) return true;
    return false;
}

template <std::size_t N>
bool listed(const std::array<std::string, N>& list, const std::string& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// The object itself counts as its own descendant, and a null object gives false. The loop climbs
// through the parents, so its cost is the depth of the hierarchy.
bool is_descendant(const engine::object* o, const engine::object* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// Keeps x and z and swaps in another height. Desks and benches use it with her own height, so the
// height of the seat's pivot never lifts or sinks her.
engine::vec3 level_at(const engine::vec3& p, float h) { return {p.x, h, p.z}; }

}  // namespace

// Searches a sphere of radius 0.55 centred half a unit above her position. With occupied true a
// taken seat gives null; with false the seat is returned whether or not somebody is on it.
engine::object* cs_chara::f_check_bench(bool occupied) {
    auto& physics = world().system<engine::physics_world>();
    const engine::vec3 probe = transform().position() + engine::vec3(0.0f, 0.5f, 0.0f);
    engine::object* seat = nullptr;
    // The last seat the query returns wins, not the nearest.
    for (engine::collider* c : physics.overlap_sphere(probe, 0.55f, engine::all_layers)) {
        engine::object& o = c->owner();
        // The three names are accepted without the tag; other seats have to carry tag_bench.
        if (o.tag == "tag_bench" || named(o, {"trigger_table", "trigger_2table", "trigger_2desk"}))
            seat = &o;
    }
    // Only the one seat that won the loop is tested. If it is taken the result is null, even when
    // another seat in range is free.
    if (occupied && seat) return f_check_occupied(seat);
    return seat;
}

// Hands the same seat back when it is free and null when it is taken, so the result can be used
// directly as the seat to sit on.
engine::object* cs_chara::f_check_occupied(engine::object* bench_detect) {
    if (!bench_detect) return nullptr;
    auto& physics = world().system<engine::physics_world>();
    const engine::vec3 probe = bench_detect->transform().position() + engine::vec3(0, 0.5f, 0);
    // Seats listed in sit_ignore_array can be shared: the player or a pillow beside them does not
    // make them taken. Something on layer_worn still does.
    const bool shared = listed(sit_ignore_array, bench_detect->name);
    // As a bit mask -516 is ~515, and 515 is 512 + 2 + 1, so layers 0, 1 and 9 are left out of the
    // query.
    for (engine::collider* c : physics.overlap_sphere(probe, 0.35f, -516)) {
        const engine::object& o = c->owner();
        if (is_descendant(&o, &owner())) continue;  // her own collider never takes a seat
        if (o.layer() == layer_worn) return nullptr;
        if (!shared && (o.name == "obj_player" || o.name == "pf_pillow")) return nullptr;
    }
    return bench_detect;
}

// One toggle for both directions. A settled posture leads to getting up, standing leads to a seat
// in range, and only with no seat in range is the ground tried.
void cs_chara::f_sit() {
    engine::animator* a = anim();
    const engine::anim_state_info state = a ? a->current_state(0) : engine::anim_state_info{};
    // Getting up is possible only from an idle clip. Postures in between, such as moving to a
    // seat, match neither test here and are stopped by the standing check below, so a repeated
    // call cannot interrupt them.
    if (state.is_tag("tag_idle")) {
        if (sit_state == posture::on_ground) {
            f_ground_up();
            return;
        }
        if (posture::any_of(
                sit_state, {posture::seated, posture::at_desk, posture::riding, posture::deck_chair,
                            posture::swim_ring, posture::dolphin_float, posture::in_bed})) {
            f_bench_up();
            return;
        }
    }
    // Sitting down may also start from walking or turning, unlike getting up, which needs the idle
    // clip.
    if (!state.is_tag("tag_idle") && !state.is_tag("tag_walk") && !state.is_tag("tag_rotate"))
        return;
    if (sit_state != posture::standing) return;

    // Asked without the occupancy test, so a taken seat still ends up in f_bench_down, which
    // repeats the search with the test and handles the refusal. She therefore does not drop to the
    // ground beside a taken bench.
    if (engine::object* seat = f_check_bench(false)) {
        // A float or bicycle lying askew cannot be boarded.
        if (named(*seat, {"trigger_swimring2", "trigger_dolphin", "trigger_bicycle"}) &&
            !(engine::angle(engine::vec3(0, 1, 0), seat->transform().up()) < 15.0f))
            return;
        f_bench_down();
        return;
    }

    // The ground is used only when the water level is within 0.1 of her feet. on_trigger_stay
    // writes sea_level as surface minus feet, so standing in water 0.3 deep refuses.
    if (!(sea_level > -0.1f && sea_level < 0.1f)) return;
    auto& physics = world().system<engine::physics_world>();
    const engine::transform& t = transform();
    const engine::vec3 base = t.position() + t.up() * 0.5f;
    // Four rays go down from half a unit above her, half a unit ahead, behind, right and left. All
    // four must report the same height, or the ground is too uneven to sit on.
    const engine::vec3 offsets[] = {t.forward() * 0.5f, t.forward() * -0.5f, t.right() * 0.5f,
                                    t.right() * -0.5f};
    float first = 0.0f;
    for (int i = 0; i < 4; ++i) {
        engine::raycast_hit hit;
        float height = 0.0f;  // a ray into nothing counts as height 0
        // Rounding to whole thousandths makes the exact float comparison below usable: hits at
        // 0.2001 and 0.2003 both become 200 and agree, while 0.2004 and 0.2006 become 200 and 201
        // and refuse.
        if (physics.raycast(engine::ray(base + offsets[i], engine::vec3(0, -1, 0)), hit, 10.0f,
                            player_mask, engine::query_triggers::ignore))
            height = engine::round_half_even(hit.point.y * 1000.0f);
        if (i == 0)
            first = height;
        else if (height != first)
            return;
    }
    f_ground_down();
}

// Picks the free seat, prepares it and starts the move onto it. Each early return leaves her
// posture as it was, except the one for no free seat, which sets it to standing.
void cs_chara::f_bench_down() {
    engine::object* seat = f_check_bench(true);
    // Stored before the checks that follow, so after a failed attempt target_bench is either null
    // or the seat that refused her.
    target_bench = seat;
    if (!seat) {
        // No free seat: what she held is restored, and a behavior that was bringing her to a seat
        // or waiting becomes following. Other behaviors are kept.
        restore_hold();
        if (behavior == "walktospot" || behavior == "walktobench" || behavior == "wait")
            behavior = "follow";
        sit_state = posture::standing;
        return;
    }
    if (seat->name == "trigger_bed" && cs_main::player.timecount < 15.0f)
        return;  // not before 15:00

    // Cleared first, so a seat that no branch of f_take_seat handles does not inherit the goal of
    // an earlier move.
    target_pos = engine::vec3(0.0f);
    // Has to come before agent_off, so that a refused float leaves her agent untouched. Only
    // floats can be refused, and their check changes nothing.
    if (!f_seat_ready(*seat)) return;
    agent_off();
    if (seat->name != "trigger_table") impact();
    if (!named(*seat, {"trigger_bench", "trigger_swing", "trigger_saw", "trigger_horse",
                       "trigger_dolphin", "trigger_table", "trigger_bicycle"}))
        hide_tail();
    f_take_seat(*seat);
}

// False means the seat cannot be used now. For a swing or seesaw the call also changes the ride,
// so it belongs directly before sitting down and is no plain query.
bool cs_chara::f_seat_ready(engine::object& seat) {
    engine::object* ride = seat.parent();
    // A swing or seesaw is levelled and held still for the way onto it.
    if (named(seat, {"trigger_swing", "trigger_saw"}) && ride)
        if (auto* rb = ride->get<engine::rigidbody>()) {
            // Only the yaw is kept: a ride at pitch 20, yaw 90, roll 5 ends at 0, 90, 0.
            ride->transform().set_rotation(
                engine::euler(0.0f, engine::to_euler(ride->transform().rotation()).y, 0.0f));
            rb->collision_detection = engine::collision_detection_mode::continuous_speculative;
            // Physics no longer moves the ride while she gets on. f_bench_up clears the flag and
            // wakes the body.
            rb->is_kinematic = true;
        }
    // A float is boarded only on the water or while held.
    if (named(seat, {"trigger_swimring", "trigger_swimring2", "trigger_dolphin"})) {
        // A kinematic body is the sign that the float is held. Either condition is enough, and a
        // missing component simply counts as not fulfilled.
        const Buoyancy* buoy = engine::component_on<Buoyancy>(ride);
        const engine::rigidbody* rb = engine::component_on<engine::rigidbody>(ride);
        if (!(buoy && buoy->water_float) && !(rb && rb->is_kinematic)) return false;
    }
    return true;
}

// Only records the goal, the step count and the posture; nothing moves here. The caller starts the
// clip itself.
void cs_chara::walk_into_seat(const engine::vec3& pos, const engine::quat& rot, int count,
                              int posture) {
    target_pos = pos;
    target_rot = rot;
    target_pos_counter = count;
    sit_state = posture;
}

// Used for the swim ring and the dolphin. leave_float takes back the layer, while f_bench_up
// undoes the parenting and the kinematic state.
void cs_chara::board_float(engine::object& seat) {
    if (engine::object* ride = seat.parent()) {
        ride->set_layer(layer_loose);
        if (auto* buoy = ride->get<Buoyancy>()) buoy->f_splash_delay(0.5f);
    }
    owner().set_parent(&seat, true);
    f_enable_kinematic();
    hand_empty();
}

// Chooses clip, goal and posture by the seat's name. Offsets divided by bscale's divisors grow
// with her size, and plain numbers are fixed distances. Names without a branch here go on to
// f_take_ride_seat.
void cs_chara::f_take_seat(engine::object& seat) {
    const std::string& name = seat.name;
    const engine::transform& st = seat.transform();
    const engine::vec3 P = st.position(), F = st.forward(), U = st.up();
    const float h = transform().position().y;
    const float b = bscale;
    const engine::quat seat_rot = st.rotation();
    engine::object* spot = seat.find_child("trigger_cspot");

    // Without a trigger_cspot child the table matches no later branch either, so no move starts.
    if (name == "trigger_table" && spot) {
        walk_into_seat(spot->transform().position(), spot->transform().rotation(), 90,
                       posture::walking_to_floor);
    } else if (name == "trigger_bed") {
        sleep_look(true);
        f_enable_kinematic();
        play("metarig|Sleep");
        // The lift grows with her body: at bscale 1.1 she lies 0.5 above the seat's pivot, along
        // the bed's own up direction.
        walk_into_seat(P + U * (b / 2.2f), seat_rot, 90, posture::in_bed);
    } else if (named(seat, {"trigger_desk", "trigger_sdesk", "trigger_deskr", "trigger_sdeskr"})) {
        hand_empty();
        play("metarig|SitCafe");
        // The two names ending in r are entered from the seat's right, the other two from its
        // left. f_rise_from_desk leaves by the same side, so both places must keep the same split.
        const float side = named(seat, {"trigger_desk", "trigger_sdesk"}) ? -0.7f : 0.7f;
        // First beside the desk, half a second later in front of it.
        start_routine(f_target_pos(level_at(P, h) + F * 0.53f - F * (b / 3.0f), 0.5f,
                                   posture::moving_to_desk));
        // This is the first of the two goals. The second lies 0.53 ahead less a third of bscale:
        // at 0.9 that is 0.53 - 0.30 = 0.23, so a larger body ends further back.
        walk_into_seat(level_at(P, h) + st.right() * side, seat_rot, 120, posture::moving_to_desk);
    } else if (named(seat, {"trigger_2desk", "trigger_2table"})) {
        hand_empty();
        play("metarig|SitCafe");
        // She is placed in front of the seat's pivot and turned to face back toward it: a seat yaw
        // of 30 gives her -150. Pitch and roll are dropped.
        walk_into_seat(level_at(P, h) + F * 1.05f,
                       engine::euler(0.0f, engine::to_euler(seat_rot).y - 180.0f, 0.0f), 90,
                       posture::moving_to_desk);
    } else if (name == "trigger_deck") {
        // The deck chair shares the posture codes of the floats for getting on and off, but
        // parents her directly, with no layer change and no splash.
        f_enable_kinematic();
        emotion("sleep");
        owner().set_parent(&seat, true);
        play("metarig|SitDeck");
        walk_into_seat(P + U * (b / 3.0f), seat_rot, 90, posture::moving_onto_float);
    } else if (named(seat, {"trigger_swimring2", "trigger_dolphin", "trigger_bicycle"})) {
        // The bicycle skips board_float because it needs neither the loose layer nor a splash;
        // parenting, kinematic state and empty hands are the same.
        if (name == "trigger_bicycle") {
            owner().set_parent(&seat, true);
            f_enable_kinematic();
            hand_empty();
        } else {
            board_float(seat);
        }
        play(name == "trigger_swimring2" ? "metarig|Swimring" : "metarig|SitDolphin");
        walk_into_seat(placement(seat), seat_rot, 90, posture::moving_onto_float);
    } else {
        f_take_ride_seat(seat);
    }
    // Any other seat leaves her standing where she is, agent off.
}

// Swing, seesaw and horse are measured along the seat's own up and forward, and she turns
// kinematic on them. Cart, chair and bench keep her present height and only shift her
// horizontally.
void cs_chara::f_take_ride_seat(engine::object& seat) {
    const std::string& name = seat.name;
    const engine::transform& st = seat.transform();
    const engine::vec3 P = st.position(), F = st.forward(), R = st.right(), U = st.up();
    const float h = transform().position().y;
    const float b = bscale;
    const engine::quat seat_rot = st.rotation();
    engine::object* spot = seat.find_child("trigger_cspot");
    const int to_seat = posture::moving_to_seat;

    if (name == "trigger_swing") {
        hand_empty();
        f_enable_kinematic();
        play("metarig|SitBench");
        // At bscale 1.05 this is 0.5 up and 0.35 back from the pivot.
        walk_into_seat(P + U * (b / 2.1f) - F * (b / 3.0f), seat_rot, 90, to_seat);
    } else if (named(seat, {"trigger_saw", "trigger_horse"})) {
        hand_empty();
        f_enable_kinematic();
        play("metarig|SitSaw");
        // At bscale 1 this is 0.5 up and 0.125 forward, where the swing places her behind its
        // pivot.
        walk_into_seat(P + U * (b / 2.0f) + F * (b / 8.0f), seat_rot, 90, to_seat);
    } else if (name == "trigger_rc") {
        hand_empty();
        play("metarig|SitBench");
        // The forward offset of 0.28 is shared with the chair and the bench. Sideways they differ:
        // 0.55 to the right here, none on the chair, 0.8 to the left on the bench.
        walk_into_seat(level_at(P, h) + F * 0.28f + R * 0.55f, seat_rot, 90, to_seat);
    } else if (name == "trigger_chair") {
        play("metarig|SitBench");
        walk_into_seat(level_at(P, h) + F * 0.28f, seat_rot, 90, to_seat);
    } else if (name == "trigger_fw" && spot) {
        // The goal comes from the child alone, with its rotation too. Without that child no move
        // starts.
        play("metarig|SitBench");
        walk_into_seat(spot->transform().position(), spot->transform().rotation(), 90, to_seat);
    } else if (name == "trigger_bench") {
        play("metarig|SitBench");
        walk_into_seat(level_at(P, h) + F * 0.28f - R * 0.8f, seat_rot, 90, to_seat);
    }
}

// Goal on the two floats and the bicycle; any name other than the dolphin or bicycle gets the
// ring's place. At bscale 1 the dolphin gives 0.23 up and 0.10 back, the bicycle 0.36 up and about
// 0.03 back, the ring about 0.36 up and 0.4 forward.
engine::vec3 cs_chara::placement(const engine::object& seat) const {
    const engine::transform& st = seat.transform();
    const engine::vec3 P = st.position(), F = st.forward(), U = st.up();
    const float b = bscale;
    if (seat.name == "trigger_dolphin")
        return P - U * 0.27f + U * (b / 2.0f) - F * 0.35f + F * (b / 4.0f);
    if (seat.name == "trigger_bicycle")
        return P - U * 0.14f + U * (b / 2.0f) - F * 0.36f + F * (b / 3.0f);
    return P + F * 0.4f + U * (b / 2.8f);  // the swim ring
}

// Returns the first candidate with room for a sphere of radius 0.5, so their order is the order of
// preference: behind, right, left, front for the bicycle, and right then left for the floats.
engine::vec3 cs_chara::rise_from_float(const engine::object& seat, bool bicycle) {
    auto& physics = world().system<engine::physics_world>();
    const engine::transform& t = transform();
    const engine::vec3 Q = t.position(), f = t.forward(), r = t.right(), u = t.up();
    std::vector<engine::vec3> candidates;
    if (bicycle)
        candidates = {Q - f * 0.5f + u * 0.6f, Q + r * 0.7f + u * 0.6f, Q - r * 0.7f + u * 0.6f,
                      Q + f * 1.25f + u * 0.6f};
    else
        candidates = {Q + r * 1.1f + u * 0.6f, Q - r * 1.1f + u * 0.6f};
    // The swim ring and the dolphin count the player in the way; the bicycle does not.
    const engine::layer_mask mask =
        bicycle ? engine::all_layers_but(
                      {layer_player, layer_loose, layer_chara, layer_pass, layer_pass2})
                : engine::all_layers_but({layer_loose, layer_chara, layer_pass, layer_pass2});
    (void)seat;
    // While she is upright the candidates lie 0.6 up, so the sphere's lowest point is 0.1 above
    // her own height and level ground there does not block it.
    for (const engine::vec3& c : candidates)
        if (!physics.check_sphere(c, 0.5f, mask, engine::query_triggers::ignore)) return c;
    // With every side blocked she rises half a unit along the world's up, and that place is not
    // tested.
    return Q + engine::vec3(0.0f, 0.5f, 0.0f);
}

// The counterpart of f_bench_down. The seat is searched again around her instead of taken from
// target_bench, which is then overwritten with the result.
void cs_chara::f_bench_up() {
    engine::object* seat = f_check_bench(false);
    target_bench = seat;
    if (!seat) {
        // No seat in range: she gets up as if from the ground. On a swim ring or a ride nothing
        // happens and she stays seated.
        if (sit_state != posture::swim_ring && sit_state != posture::riding) f_ground_up();
        return;
    }
    // Must run before she is detached below, because it finds the float through her parent.
    if (!f_seat_leavable(*seat)) return;

    engine::object* seat_parent = seat->parent();
    // Hands the ride back to physics, undoing what f_seat_ready did to a swing or seesaw. The ring
    // and the dolphin are left out, so one that is being held stays kinematic.
    if (seat_parent && !named(*seat, {"trigger_swimring2", "trigger_dolphin"}))
        if (auto* rb = seat_parent->get<engine::rigidbody>()) {
            rb->is_kinematic = false;
            rb->wake_up();
        }
    impact();
    if (named(*seat, {"trigger_desk", "trigger_sdesk", "trigger_deskr", "trigger_sdeskr",
                      "trigger_2desk", "trigger_2table", "trigger_bed"}))
        f_rise_from_desk(*seat);
    else
        f_rise_from_seat(*seat);

    const std::string& name = seat->name;
    // After a swing or the bed she is still kinematic when this method ends.
    if (name != "trigger_swing" && name != "trigger_bed") f_disable_kinematic();
    if (name != "trigger_fw") owner().set_parent(nullptr, true);
    // Set after either rise method, so all seats share this count, shorter than the 90 or 120 used
    // for sitting down.
    target_pos_counter = 60;
}

// False keeps her seated for now, and the next toggle asks again. In one case the call also sets
// swing_stop, so asking has an effect.
bool cs_chara::f_seat_leavable(engine::object& seat) {
    engine::object* parent = owner().parent();
    engine::object* carrier = parent ? parent->parent() : nullptr;  // the float, car or ride
    if (sit_state == posture::swim_ring) {
        // The search can return a different seat close by; then she stays on the ring instead of
        // rising from the wrong one.
        if (!named(seat, {"trigger_swimring", "trigger_swimring2"})) return false;
        const engine::rigidbody* rb = engine::component_on<engine::rigidbody>(carrier);
        // She does not leave a ring moving faster than 1 unit per second. A ring without a body
        // passes.
        if (rb && engine::magnitude(rb->velocity()) > 1.0f) return false;
    }
    if (sit_state == posture::riding && seat.name == "trigger_rc" && parent) {
        engine::object* car = seat.parent() ? seat.parent()->parent() : nullptr;
        const cs_cart* cart = engine::component_on<cs_cart>(car);
        // The cart is two levels above the seat. She can leave only at step 0 or 4; without a cart
        // component the test passes.
        if (cart && cart->cart_step != 0 && cart->cart_step != 4) return false;
    }
    // delta_angle wraps round the circle, so a pitch of 359.95 differs from level by 0.05 and
    // passes, where a plain comparison would see nearly a full turn.
    if (sit_state == posture::riding &&
        named(seat, {"trigger_saw", "trigger_horse", "trigger_swing"}) &&
        std::abs(engine::delta_angle(engine::to_euler(seat.transform().rotation()).x, 0.0f)) >
            0.1f) {
        swing_stop = true;  // the ride is levelled first, then she gets off
        return false;
    }
    return true;
}

void cs_chara::f_rise_from_desk(engine::object& seat) {
    const engine::transform& t = transform();
    const engine::vec3 Q = t.position(), f = t.forward(), r = t.right();
    const engine::vec3 F = seat.transform().forward();
    // The bed sets no goal position: f_restore_sleep carries on from here, and the early return
    // skips the desk clip.
    if (seat.name == "trigger_bed") {
        play("metarig|SleepUp");
        reset_emotion();
        target_rot = seat.transform().rotation();
        sit_state = posture::getting_out_of_bed;
        start_routine(f_restore_sleep());
        return;
    }
    play("metarig|SitCafeUp");
    sit_state = posture::rising_from_desk;
    // Steps back by the 0.53 she came forward and 0.7 out to the side she came in from. r is her
    // own right, which matches the seat's because she sat down with its rotation.
    if (named(seat, {"trigger_desk", "trigger_sdesk"}))
        target_pos = Q - r * 0.7f - F * 0.53f;
    else if (named(seat, {"trigger_deskr", "trigger_sdeskr"}))
        target_pos = Q + r * 0.7f - F * 0.53f;
    else
        target_pos = Q + r * 0.9f - f * 0.2f;  // the two-seat desks and tables
}

// While the player is anywhere below the carrier nothing changes, so the float keeps its density,
// layer and drag for the one who remains.
void cs_chara::leave_float(engine::object* carrier, float density, bool drag) {
    if (!carrier || is_descendant(player(), carrier)) return;  // the player still rides it
    if (auto* buoy = carrier->get<Buoyancy>()) buoy->f_new_density(density);
    carrier->set_layer(0);
    if (drag)
        if (auto* rb = carrier->get<engine::rigidbody>()) {
            rb->drag = 3.0f;
            rb->angular_drag = 3.0f;
        }
}

// Goals are offsets from where she sits now, not from the seat. Where target_rot is not set, it
// keeps the value from sitting down.
void cs_chara::f_rise_from_seat(engine::object& seat) {
    const std::string& name = seat.name;
    engine::object* seat_parent = seat.parent();
    Buoyancy* buoy = engine::component_on<Buoyancy>(seat_parent);
    const engine::transform& t = transform();
    const engine::vec3 Q = t.position(), f = t.forward(), r = t.right();

    if (name == "trigger_deck") {
        cross_fade("metarig|SitDeckUp", 0.3f);
        reset_emotion();
        target_pos = Q + r * 0.8f + f * 0.5f;
        sit_state = posture::getting_off_float;
    } else if (name == "trigger_swimring2") {
        leave_float(seat_parent, 450.0f, true);
        play("metarig|SwimringUp");
        // Splashes even when leave_float did nothing because the player stays on.
        if (buoy) buoy->f_splash();
        target_pos = rise_from_float(seat, false);
        target_rot = seat.transform().rotation();
        sit_state = posture::getting_off_float;
    } else if (name == "trigger_dolphin") {
        leave_float(seat_parent, 150.0f, false);
        play("metarig|SitDolphinUp");
        emotion("std");
        if (buoy) buoy->f_splash();
        target_pos = rise_from_float(seat, false);
        target_rot = t.rotation();
        sit_state = posture::getting_off_float;
    } else if (name == "trigger_bicycle") {
        play("metarig|SitSawUp");
        emotion("std");
        target_pos = rise_from_float(seat, true);
        target_rot = t.rotation();
        sit_state = posture::rising_from_seat;
    } else if (name == "trigger_saw" || name == "trigger_horse") {
        play("metarig|SitSawUp");
        // She gets off backwards, further from the horse than from the seesaw.
        target_pos = Q - f * (name == "trigger_saw" ? 0.6f : 0.85f);
        sit_state = posture::rising_from_seat;
    } else {
        // Covers the remaining seats, such as swing, chair, bench and cart: one clip and a step of
        // 0.4 forward.
        play("metarig|SitBenchUp");
        target_pos = Q + f * 0.4f;
        sit_state = posture::rising_from_seat;
    }
}

void cs_chara::f_ground_down() {
    const int gf = cs_main::player.gfref;
    // With the index out of range the check of the held item is skipped and she sits down all the
    // same.
    if (gf >= 0 && gf < static_cast<int>(cs_main::girls.size())) {
        std::string held = cs_main::girls[static_cast<std::size_t>(gf)].equip[hand_slot];
        if (held != "0" && sit_state == posture::standing) {
            // The list may name an item or a whole category: "abc12xyz" is looked up as "abc12"
            // and then as "abc". A shorter id is used as it is, since substr stops at the end.
            if (held.size() > 5) held.resize(5);
            const std::string category = held.substr(0, 3);
            if (listed(cs_main::sit_disallow, held) || listed(cs_main::sit_disallow, category))
                return;  // nothing to sit down with that in her hand
        }
    }
    // Comes after the refusal above, so an item that forbids sitting leaves her agent and posture
    // untouched.
    agent_off();
    impact();
    play("metarig|SitGround");
    sit_state = posture::sitting_down_on_ground;
    target_pos = engine::vec3(0.0f);
    target_pos_counter = 60;
    if (const engine::object* b = cs_main::bench_spot.get(); b && b->name == "trigger_table")
        hand_empty();
}

// Makes no checks of its own: f_sit and f_bench_up decide beforehand that she may rise.
void cs_chara::f_ground_up() {
    impact();
    play("metarig|SitGroundUp");
    sit_state = posture::rising_from_ground;
    target_pos = engine::vec3(0.0f);
    target_pos_counter = 60;
}

// Called with false it reverses the clothes, head and projector changes, but not the face;
// f_rise_from_desk resets that when she wakes.
void cs_chara::sleep_look(bool asleep) {
    auto* clothes = owner().get<cs_clothes>();
    if (asleep) {
        if (clothes) {
            clothes->f_hide_hat();
            clothes->f_hide_tail();
            clothes->f_change_hold("0");
        }
        emotion("sleep");
    } else if (clothes) {
        clothes->f_restore_hold();
        clothes->f_restore_hat();
        clothes->f_restore_tail();
    }
    if (engine::object* head = obj_h_dummy.get()) head->set_active(!asleep);
    if (engine::object* proj = owner().find_child("player_projector"))
        if (auto* p = proj->get<engine::projector>()) p->set_enabled(!asleep);
}

}  // namespace game
