// The companion's body: its two modes, the height fix for shoes and seats, and the counted
// walk-to that ends in an arrival moving her posture on.
#include "game/companion/cs_chara.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/anim/animator.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/avatar/body_common.h"
#include "game/avatar/posture.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/world/buoyancy.h"

namespace game {

// These three are statics that the director also reads and writes, so they outlive any one
// companion and have to be put back by hand through the hook registered below.
void cs_chara::reset_statics() {
    sit_state = posture::standing;
    behavior = "follow";
    mood = "std";
}

namespace {
// The constant is there for its initializer, which registers the reset during static
// initialization.
const bool registered = engine::statics::on_reset(&cs_chara::reset_statics);

constexpr float push_min = 0.3f;  // per axis: she is pushed a little harder than the avatar

// Four zero parts are no valid rotation, so they can mark that no target rotation was given.
bool is_zero(const engine::quat& q) {
    return q.w == 0.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f;
}

engine::quat upright(const engine::quat& q) {
    return engine::euler(0.0f, engine::to_euler(q).y, 0.0f);
}
}  // namespace

void cs_chara::on_update() {
    f_fix_height(false);
    f_grounding();
}

engine::object* cs_chara::player() {
    if (!obj_player) obj_player = world().find("obj_player");
    return obj_player.get();
}

engine::rigidbody* cs_chara::body() const { return body_lookup_.on(owner()); }
engine::nav_agent* cs_chara::agent() const { return agent_lookup_.on(owner()); }
engine::animator* cs_chara::anim() const { return owner().get_in_children<engine::animator>(); }

bool cs_chara::dynamic() const {
    const engine::rigidbody* rb = body();
    return rb && !rb->is_kinematic;
}

void cs_chara::play(const std::string& state) {
    if (engine::animator* a = anim(); a && a->has_state(state, 0)) a->play(state, 0, 0.0f);
}

void cs_chara::cross_fade(const std::string& state, float fraction) {
    if (engine::animator* a = anim(); a && a->has_state(state, 0))
        a->cross_fade(state, fraction, 0);
}

void cs_chara::impact() {
    if (engine::audio_source* src = audio_src.get(); src && sfx_impact)
        src->play_one_shot(sfx_impact, 1.0f);
}

void cs_chara::agent_off() {
    if (engine::nav_agent* a = agent()) a->set_enabled(false);
}

void cs_chara::hand_empty() {
    if (auto* c = owner().get<cs_clothes>()) c->f_change_hold("0");
}

void cs_chara::restore_hold() {
    if (auto* c = owner().get<cs_clothes>()) c->f_restore_hold();
}

void cs_chara::restore_tail() {
    if (auto* c = owner().get<cs_clothes>()) c->f_restore_tail();
}

void cs_chara::hide_tail() {
    if (auto* c = owner().get<cs_clothes>()) c->f_hide_tail();
}

void cs_chara::emotion(const std::string& id) {
    if (auto* looks = owner().get<cs_customize>()) looks->f_emotion(id);
}

void cs_chara::reset_emotion() {
    if (auto* looks = owner().get<cs_customize>()) looks->f_reset_emotion(0);
}

void cs_chara::f_enable_kinematic() {
    engine::rigidbody* rb = body();
    if (!rb) return;
    rb->collision_detection = engine::collision_detection_mode::continuous_speculative;
    rb->is_kinematic = true;
    rb->interpolation = engine::rigidbody_interpolation::none;
}

void cs_chara::f_disable_kinematic() {
    engine::rigidbody* rb = body();
    if (!rb) return;
    rb->is_kinematic = false;
    rb->collision_detection = engine::collision_detection_mode::continuous_dynamic;
    rb->interpolation = engine::rigidbody_interpolation::interpolate;
}

void cs_chara::f_fix_height(bool instant) {
    bool stepped = body_common::step_seat_offset(scale_offset, sit_state, bscale);
    const int gf = cs_main::player.gfref;
    const bool shod = gf >= 0 && gf < static_cast<int>(cs_main::girls.size()) &&
                      cs_main::girls[static_cast<std::size_t>(gf)].equip[shoes_slot] != "0";
    // The call stands to the left of the or so that it runs even when the seat offset has already
    // moved; the other way round, short-circuiting would skip the shoe step.
    stepped = body_common::step_shoe_offset(shoes_offset, posture::barefoot(sit_state) || !shod,
                                            instant) ||
              stepped;

    // The agent and the capsule are touched only in frames that moved an offset.
    if (!stepped) return;
    rb_lock_counter = 60;
    if (engine::rigidbody* rb = body()) rb->drag = 5.0f;
    // The agent's offset grows and the capsule's centre drops by the same sum, so the two changes
    // cancel out for the capsule: offsets of 0.05 and 0.1 give 0.15 up for the one and 0.15 down
    // for the other.
    if (engine::nav_agent* a = agent()) a->base_offset = shoes_offset + scale_offset;
    if (auto* capsule = owner().get<engine::capsule_collider>())
        capsule->center = {0.0f, caps_center - shoes_offset - scale_offset, 0.0f};
}

// The agent goes off first because it and the counted walk would both move her. Her own height is
// kept in target_pos. The counter is a limit: from 90 there are at most 89 moving steps before
// arrival is forced.
void cs_chara::f_walkto_spot(const engine::vec3& pos, const engine::quat& rot) {
    agent_off();
    target_pos = {pos.x, transform().position().y, pos.z};
    target_pos_counter = 90;
    target_rot = rot;
    walk_target = pos;
}

void cs_chara::f_walkto_sit(const engine::vec3& pos, const engine::quat& rot) {
    f_walkto_spot(pos, rot);
    sit_state = posture::walking_to_floor;
}

// Takes its arguments by value, since they have to survive the wait. The body is made dynamic and
// the posture set only after the delay.
engine::routine cs_chara::f_target_pos(engine::vec3 new_pos, float delay, int new_sit_state) {
    co_await engine::wait_seconds(delay);
    f_disable_kinematic();
    sit_state = new_sit_state;
    target_pos = new_pos;
    target_pos_counter = 60;
}

// Arrival happens at 1, not 0. A finished tween sets the counter to 1 to arrive in the same step,
// and the next call takes it to 0 and returns, so one walk arrives once. f_arrival comes last, so
// a counter it sets for a further walk stands.
void cs_chara::f_walkto_step() {
    if (target_pos_counter < 1) return;
    --target_pos_counter;
    if (target_pos_counter == 0) return;

    engine::transform& t = transform();
    if (target_pos != engine::vec3(0.0f)) {
        f_seat_reaim();
        const engine::quat goal_rot = is_zero(target_rot) ? t.rotation() : target_rot;
        if (body_common::walkto_tween(t, body(), target_pos, goal_rot, lerp_time, push_min))
            target_pos_counter = 1;
    }
    if (target_pos_counter == 1) f_arrival();
}

// Runs before each tween step, since the goal stored at the start of the walk goes stale. For the
// gondola her own height is the base, and when she gets up the goal lies 0.4 units in front of the
// spot.
void cs_chara::f_seat_reaim() {
    // Seats that move under her: the gondola turns, a float drifts.
    engine::object* seat = target_bench.get();
    if (!seat) return;
    const std::string& name = seat->name;
    if (name == "trigger_fw" &&
        (sit_state == posture::moving_to_seat || sit_state == posture::rising_from_seat)) {
        if (engine::object* c = seat->find_child("trigger_cspot")) {
            const engine::vec3 cp = c->transform().position();
            target_pos = {cp.x, transform().position().y, cp.z};
            if (sit_state == posture::rising_from_seat)
                target_pos += c->transform().forward() * 0.4f;
        }
    } else if (sit_state == posture::moving_onto_float &&
               (name == "trigger_swimring2" || name == "trigger_dolphin" ||
                name == "trigger_bicycle")) {
        target_pos = placement(*seat);
        target_rot = seat->transform().rotation();
    }
}

// Snaps her onto the goal, then lets sit_state choose what follows. target_pos is cleared before
// the switch, so a handler that starts another walk does not have its goal wiped.
void cs_chara::f_arrival() {
    lerp_time = 0.0f;
    engine::transform& t = transform();
    if (target_pos != engine::vec3(0.0f)) {
        t.set_position(target_pos);
        // A body under physics gets the yaw alone so that it stands upright; otherwise she takes
        // the full rotation, tilt included.
        if (!is_zero(target_rot)) t.set_rotation(dynamic() ? upright(target_rot) : target_rot);
        target_pos = engine::vec3(0.0f);
    }

    switch (sit_state) {
        case posture::rising_from_seat:
        case posture::rising_from_desk:
        case posture::getting_off_float:
            f_disable_kinematic();
            restore_tail();
            restore_hold();
            sit_state = posture::standing;
            break;
        case posture::moving_to_seat:
        case posture::moving_to_desk:
            f_arrive_at_seat();
            break;
        case posture::rising_from_ground:
            f_disable_kinematic();
            sit_state = posture::standing;
            restore_hold();
            break;
        case posture::walking_to_floor:
            f_ground_down();
            break;
        case posture::sitting_down_on_ground:
            sit_state = posture::on_ground;
            f_enable_kinematic();
            break;
        case posture::catch_crouch:
            sit_state = posture::standing;
            break;
        case posture::swimming_to_exit:
            f_swim_up();
            break;
        case posture::moving_onto_float:
            f_arrive_on_float();
            break;
        default:
            break;
    }
    // Placed after the switch because several cases end in standing, and each of them has to let
    // go of the bench.
    if (sit_state == posture::standing) target_bench.reset();
}

// Asks for the bench again instead of relying on the one she set out for. Despite its name,
// f_check_occupied returns true when she may have the seat.
void cs_chara::f_arrive_at_seat() {
    engine::object* seat = f_check_bench(false);
    target_bench = seat;
    if (!f_check_occupied(seat)) {
        // Taken while she walked there: she gets up again at once.
        if (behavior == "wait") behavior = "follow";
        f_bench_up();
        return;
    }
    f_enable_kinematic();
    if (sit_state == posture::moving_to_desk) {
        sit_state = posture::at_desk;
        return;
    }
    // Plain seats keep this posture; the ones that move, below, replace it with riding.
    sit_state = posture::seated;
    const std::string& name = seat->name;
    if (name == "trigger_swing") {
        behavior = "swing";
        // Parenting makes her move with the seat, and f_swing_step relies on it: it takes her
        // parent as the seat and that object's parent as the swinging body. The swing behavior set
        // above is what makes the tick call it.
        owner().set_parent(seat, true);
        cross_fade("metarig|SwingIdle", 0.2f);
        sit_state = posture::riding;
    } else if (name == "trigger_saw" || name == "trigger_horse") {
        owner().set_parent(seat, true);
        cross_fade("metarig|SitSawIdle", 0.2f);
        sit_state = posture::riding;
    } else if (name == "trigger_rc") {
        owner().set_parent(seat, true);
        sit_state = posture::riding;
    }
}

// The density belongs to the float's own Buoyancy, found on the seat's parent, and changes only
// for the dolphin and in the last branch. The bicycle shares the dolphin's posture but leaves the
// density as it was.
void cs_chara::f_arrive_on_float() {
    engine::object* seat = target_bench.get();
    engine::object* float_obj = seat ? seat->parent() : nullptr;
    Buoyancy* buoy = engine::component_on<Buoyancy>(float_obj);
    const std::string name = seat ? seat->name : std::string();
    if (name == "trigger_deck") {
        sit_state = posture::deck_chair;
    } else if (name == "trigger_dolphin") {
        emotion("dolphin");
        if (buoy) buoy->f_new_density(220.0f);
        sit_state = posture::dolphin_float;
    } else if (name == "trigger_bicycle") {
        emotion("bicycle");
        sit_state = posture::dolphin_float;
    } else {
        if (buoy) buoy->f_new_density(550.0f);
        sit_state = posture::swim_ring;
    }
    // Common to all four branches, so forces and collisions no longer push her once she is on.
    f_enable_kinematic();
}

}  // namespace game
