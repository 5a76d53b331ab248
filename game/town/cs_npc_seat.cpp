// Townspeople's bodies: free seats at school desks and cafe tables, the timed slides into and
// out of them, the poses of those placed seated or lying, the shoe and seat heights, the idle
// poses, and the after-animation look of head, chest and eyes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/renderer.h"
#include "engine/scene/lookup.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/looks/bone_turns.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/town/cs_npc.h"

namespace game {

namespace {
// The seat search passes no mask and no trigger setting, while the occupancy test in f_check_bench
// uses solid_mask and skips triggers.
constexpr float seat_search = 0.55f;   // metres round the point 0.5 above the feet
constexpr float seat_taken = 0.35f;    // metres round the point 0.5 above the seat
constexpr float seat_slide = 3.0f;     // seconds
constexpr float rise_slide = 2.5f;     // seconds
constexpr float shoe_height = 0.015f;  // metres
const engine::layer_mask solid_mask = engine::all_layers_but({0, 1, 9});

bool is_seat(const std::string& n) {
    return n == "trigger_2desk" || n == "trigger_sdesk" || n == "trigger_sdeskr";
}

// Brings any angle in degrees into -180 up to, but not including, 180. fmod keeps the sign of its
// input, so a negative rest needs 360 added: -190 gives -10, then 350, then 170. 350 gives 170,
// then -10.
float wrap180(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a - 180.0f;
}
}  // namespace

// Finds a seat near the feet and returns it only if nobody else is there. When several seats
// overlap the search sphere the last one listed wins, and if that one is taken the result is
// empty: the others are not tried.
cs_npc::obj_ref cs_npc::f_check_bench() {
    auto& physics = world().system<engine::physics_world>();
    engine::object* seat = nullptr;
    for (engine::collider* c :
         physics.overlap_sphere(transform().position() + engine::vec3(0, 0.5f, 0), seat_search))
        if (is_seat(c->owner().name)) seat = &c->owner();
    if (!seat) return {};
    // Only somebody else on the seat makes it taken; the sitter's own body stands close by.
    const engine::vec3 above = seat->transform().position() + engine::vec3(0, 0.5f, 0);
    // Triggers are ignored so that volumes which only detect things do not count as somebody
    // sitting here.
    for (engine::collider* c :
         physics.overlap_sphere(above, seat_taken, solid_mask, engine::query_triggers::ignore))
        if (&c->owner() != &owner() && !c->owner().is_child_of(owner())) return {};
    return obj_ref(seat);
}

// Starts a further leg of a slide after a delay. Setting lerp_time back to zero lets the new leg
// run from its beginning. The position is taken by value because the routine outlives the caller's
// locals.
engine::routine cs_npc::f_target_pos(engine::vec3 new_pos, float delay, int new_sit_state) {
    co_await engine::wait_seconds(delay);
    lerp_time = 0.0f;
    sit_state = new_sit_state;
    target_pos = new_pos;
}

// Sits down in stages: empty the hand, start the sitting clip, set the slide's targets, wait three
// seconds, then snap to the final place. The seat is checked again here, since it may have been
// taken after an earlier check.
engine::routine cs_npc::f_bench_down_run() {
    if (sub_behavior == "npctalk") co_return;
    obj_ref seat_ref = f_check_bench();
    engine::object* seat = seat_ref.get();
    if (!seat) co_return;
    auto* clothes = get<cs_clothes>();
    if (clothes) {
        clothes->f_change_hold("0");
        clothes->obj_hold.reset();
    }
    // Kept so that f_bench_up_run can find the same seat when it is time to rise.
    bench_spot = seat_ref;
    play("metarig|SitCafe", 0);
    if (clothes) clothes->f_hide_tail();
    const engine::transform& st = seat->transform();
    // Half the body scale less 0.015, the same amount as shoe_height. A bscale of 1 gives a lift
    // of 0.485.
    const float h = bscale * 0.5f - 0.015f;
    // Heights are built on the body's own level, not the seat's, so the height of the seat
    // object's origin has no effect.
    const float y = transform().position().y;
    const engine::vec3 flat(st.position().x, y, st.position().z);
    const bool school = seat->name != "trigger_2desk";
    target_rot = st.rotation();
    if (!school) {
        // At a cafe table the body ends slightly behind the seat's origin: with bscale 1 the
        // forward shift is 0.2 - 0.333 = -0.133. A larger body sits further back.
        target_pos =
            flat + engine::vec3(0, h, 0) + 0.2f * st.forward() - (bscale / 3.0f) * st.forward();
    } else {
        // A school desk is entered from the side in two legs: first to a point 0.7 beside the
        // seat, on the right for trigger_sdeskr and on the left otherwise, then in to the seat.
        const float side = seat->name == "trigger_sdeskr" ? 0.7f : -0.7f;
        target_pos = flat + side * st.right();
        if (engine::object* book =
                seat->parent() ? seat->parent()->find_child("obj_book_open") : nullptr)
            book->set_active(true);
        const engine::vec3 in =
            flat + engine::vec3(0, h, 0) + 0.53f * st.forward() - (bscale / 3.0f) * st.forward();
        // Half a second in, this replaces target_pos and restarts lerp_time. It is well before the
        // three-second wait ends, so the final snap below uses the seated point and not the one
        // beside the desk.
        start_routine(f_target_pos(in, 0.5f, posture::moving_to_desk));
    }
    sit_state = posture::moving_to_desk;
    lerp_time = 0.0f;
    sub_behavior = "move";
    co_await engine::wait_seconds(seat_slide);
    // Ends the slide exactly on its target, however far the movement itself has come.
    transform().set_position_and_rotation(target_pos, target_rot);
    sit_state = posture::at_desk;
    target_pos = engine::vec3(0.0f);
    if (!school) {
        sub_behavior = "wait";
        f_cafe_order();
    } else {
        // has_hold must go with the held item: it makes f_look_head pitch the head 15 degrees
        // whenever no look target is being followed.
        if (clothes) clothes->f_change_hold("90004");
        has_hold = true;
        sub_behavior = "study";
    }
}

// Undoes f_bench_down_run: closes the book, empties the hand, sets targets beside the seat and,
// after 2.5 seconds, snaps there and goes back to walking. If the seat no longer exists the body
// rises where it is.
engine::routine cs_npc::f_bench_up_run() {
    if (sub_behavior == "npctalk") co_return;
    engine::object* seat = bench_spot.get();
    auto* clothes = get<cs_clothes>();
    if (seat && seat->name != "trigger_2desk" && seat->parent())
        engine::set_active(seat->parent()->find_child("obj_book_open"), false);
    if (clothes) {
        clothes->f_change_hold("0");
        clothes->obj_hold.reset();
    }
    play("metarig|SitCafeUp", 0);
    if (seat) {
        const engine::transform& st = seat->transform();
        const engine::vec3 flat(st.position().x, transform().position().y, st.position().z);
        // Only trigger_sdeskr is left on the right; the other school desk and the cafe table are
        // left on the left. The 0.9 is wider than the 0.7 used to enter a desk.
        const float side = seat->name == "trigger_sdeskr" ? 0.9f : -0.9f;
        target_pos = flat + side * st.right();
        target_rot = st.rotation();
    } else {
        // The current pose serves as the target, so the snap at the end has a valid place to go.
        target_pos = transform().position();
        target_rot = transform().rotation();
    }
    sit_state = posture::rising_from_desk;
    lerp_time = 0.0f;
    sub_behavior = "move";
    // Cleared before the wait so that f_look_head drops the study pose while the body is still
    // rising.
    has_hold = false;
    co_await engine::wait_seconds(rise_slide);
    if (clothes) {
        clothes->f_restore_tail();
        clothes->f_restore_hold();
    }
    sub_behavior = "walk";
    sit_state = posture::standing;
    transform().set_position_and_rotation(target_pos, target_rot);
    target_pos = engine::vec3(0.0f);
    // bench_spot is still set during this call and is cleared only afterwards. The posture is
    // already standing when f_returnwp sends the body on.
    f_customer_left();
    bench_spot.reset();
    f_returnwp(0);
}

// Seats a body at once, with no slide. The lift is added to the current position, so each call
// raises it again: with bscale 1, by 0.5. The same holds for f_deck_simple and f_desk_simple.
void cs_npc::f_bench_simple() {
    f_enable_kinematic();
    if (auto* clothes = get<cs_clothes>()) clothes->f_hide_tail();
    transform().set_position(transform().position() + engine::vec3(0, bscale * 0.5f, 0));
    sit_state = posture::seated;
    play("metarig|SitBenchIdle", 0);
}

void cs_npc::f_deck_simple() {
    f_enable_kinematic();
    if (auto* clothes = get<cs_clothes>()) clothes->f_hide_tail();
    transform().set_position(transform().position() + engine::vec3(0, bscale / 3.0f, 0));
    sit_state = posture::deck_chair;
    play("metarig|SitDeckIdle", 0);
    if (auto* face = get<cs_customize>()) face->f_emotion("sleep");
}

// Uses the cafe table's forward shift from f_bench_down_run, but along the body's own facing, so
// it must already be turned the way it is to sit. With bscale 1.2 it moves 0.2 - 0.4 = -0.2 along
// forward.
void cs_npc::f_desk_simple() {
    f_enable_kinematic();
    if (auto* clothes = get<cs_clothes>()) clothes->f_hide_tail();
    const engine::vec3 fwd = transform().forward();
    transform().set_position(transform().position() + engine::vec3(0, bscale * 0.5f, 0) +
                             0.2f * fwd - (bscale / 3.0f) * fwd);
    sit_state = posture::at_desk;
    play("metarig|SitCafeIdle", 0);
}

void cs_npc::f_swimring_simple() {
    f_enable_kinematic();
    if (auto* clothes = get<cs_clothes>()) clothes->f_hide_tail();
    play("metarig|SwimringIdle", 0);
    sit_state = posture::swim_ring;
    // The place comes from the parent's transform, so repeated calls give the same result. The
    // lift follows the ring's own up axis and stays right when the ring tilts; bscale 1.4 gives
    // 0.5. Without a parent only the pose and the state change.
    if (engine::object* ring = owner().parent()) {
        const engine::transform& rt = ring->transform();
        transform().set_position_and_rotation(rt.position() + rt.up() * (bscale / 2.8f),
                                              rt.rotation());
    }
}

// Sets the agent's base offset and lowers the capsule's centre by the same sum, so the capsule
// keeps its world height while the body is raised. Seated with bscale 1: offset 0.5, centre 0.3.
// Standing in shoes: offset 0.015, centre 0.785.
void cs_npc::f_fix_height() {
    using namespace posture;
    // Postures named in neither branch keep the scale_offset they already had.
    if (any_of(sit_state, {seated, moving_to_seat, at_desk, moving_to_desk}))
        scale_offset = bscale * 0.5f;
    else if (any_of(sit_state, {standing, 3}) && scale_offset > 0.0f)
        scale_offset = 0.0f;
    // The shoe height is dropped while seated or on the ground, and also when slot 3 of
    // clothes_array holds "0", meaning nothing is worn there.
    const bool no_shoes = any_of(sit_state, {seated, moving_to_seat, at_desk, moving_to_desk,
                                             on_ground, sitting_down_on_ground}) ||
                          clothes_array[3] == "0";
    shoes_offset = no_shoes ? 0.0f : shoe_height;
    if (engine::nav_agent* agent = navmesh_comp ? navmesh_comp.get() : get<engine::nav_agent>())
        agent->base_offset = shoes_offset + scale_offset;
    if (auto* capsule = get<engine::capsule_collider>())
        capsule->center = engine::vec3(0.0f, 0.8f - shoes_offset - scale_offset, 0.0f);
}

// Picks a random look direction. Setting idle_state to 1 stops f_look_head from following its
// target or zeroing the head, so the turn lasts until f_idle_stop.
void cs_npc::f_idle_begin(const std::string& dir) {
    idle_state = 1;
    if (dir == "sleep") {
        head_rot_target =
            engine::vec3(0.0f, static_cast<float>(engine::random::range(-2, 2)), 0.0f);
        return;
    }
    const float p = static_cast<float>(engine::random::range(-12, 12));
    const float y = static_cast<float>(engine::random::range(-15, 15));
    head_rot_target = engine::vec3(p, y, 0.0f);
    // The chest takes two thirds of the head's yaw and the eyes a small texture shift the same
    // way: a yaw of 15 gives the chest 10 and the eyes 0.075.
    chest_rot_target = engine::vec3(0.0f, y / 1.5f, 0.0f);
    eye_target = engine::vec2(y / 200.0f, p / 200.0f);
}

// Changes targets only; on_late_update and f_eyes ease the bones and eyes back. An idle_state of 0
// also gives the head back to f_look_head.
void cs_npc::f_idle_stop() {
    idle_state = 0;
    head_rot_target = engine::vec3(0.0f);
    chest_rot_target = engine::vec3(0.0f);
    eye_target = engine::vec2(0.0f);
}

engine::routine cs_npc::f_idle_stop_delay(float delay) {
    co_await engine::wait_seconds(delay);
    f_idle_stop();
}

// Runs for as long as the body does, choosing a new small eye offset every 2 or 3 seconds. f_eyes
// eases towards it and adds it to the main gaze.
engine::routine cs_npc::f_saccade() {
    for (;;) {
        co_await engine::wait_seconds(static_cast<float>(engine::random::range(2, 4)));
        eye_saccade_target = engine::vec2(engine::random::range(-0.025f, 0.025f),
                                          engine::random::range(-0.025f, 0.025f));
    }
}

// Works after the animation has posed the bones, because the turns are multiplied onto that pose.
// A bone the animation did not rewrite would gather the turn frame after frame. Targets are chosen
// first, then eased, and f_eyes comes last because it uses the yaw left by f_look_head.
void cs_npc::on_late_update() {
    if (!initialised_) return;
    f_look_head();
    f_turn_to_player();
    // Placed after f_look_head so that it overrides any chest turn from an idle look while the
    // body is not standing.
    if (sit_state != posture::standing) chest_rot_target = engine::vec3(0.0f);
    // Covers three times the frame time of the remaining turn: 0.05 of it for a 1/60 second frame.
    // The clamp stops frames longer than a third of a second from overshooting.
    const float k = engine::time::delta() * 3.0f;
    head_rot_current += (head_rot_target - head_rot_current) * std::clamp(k, 0.0f, 1.0f);
    chest_rot_current += (chest_rot_target - chest_rot_current) * std::clamp(k, 0.0f, 1.0f);
    // The same turns engine::euler builds, at less cost: every townsperson turns both bones
    // every frame.
    auto turn = [](const engine::vec3& e) {
        return bone_turns::euler(bone_turns::half(e.x), bone_turns::half(e.y),
                                 bone_turns::half(e.z));
    };
    if (engine::object* head = head_bone.get())
        head->transform().set_local_rotation(head->transform().local_rotation() *
                                             turn(head_rot_current));
    if (engine::object* chest = chest_bone.get())
        chest->transform().set_local_rotation(chest->transform().local_rotation() *
                                              turn(chest_rot_current));
    f_eyes();
}

void cs_npc::f_look_head() {
    engine::object* target = obj_look_target.get();
    if (idle_state == 0 && target) {
        const engine::vec3 from =
            obj_h_dummy ? obj_h_dummy->transform().position() : transform().position();
        const engine::vec3 e =
            engine::to_euler(engine::look_rotation(target->transform().position() - from));
        const float yaw = wrap180(e.y - transform().euler_angles().y);
        const float pitch = wrap180(e.x);
        // The whole yaw is kept here, while the head gets at most 20 degrees of it; f_eyes makes
        // up part of the rest.
        tmp_e_additional = yaw;
        head_rot_target.x = std::clamp(pitch, -20.0f, 20.0f);
        // Looking starts within 50 degrees but, once locked, holds to 60, so the head does not
        // flicker at the edge. At 55 degrees a locked look goes on and an unlocked one does not
        // begin.
        if ((yaw > -50.0f && yaw < 50.0f) ||
            (yaw > -60.0f && yaw < 60.0f && look_target_lock == 1)) {
            head_rot_target.y = std::clamp(yaw, -20.0f, 20.0f);
            look_target_lock = 1;
            return;
        }
        head_rot_target = engine::vec3(0.0f);
        look_target_lock = 0;
        tmp_e_additional = 0.0f;
        if (!has_hold) return;
    }
    if (has_hold) {
        // Leaves the lock set, so a body holding something looks up at a target anywhere within 60
        // degrees.
        look_target_lock = 1;
        head_rot_target = engine::vec3(15.0f, 0.0f, 0.0f);
        chest_rot_target = engine::vec3(0.0f);
    } else if (idle_state != 2) {
        // An idle_state of 2, set by f_hand_eat, skips this branch and keeps its head pose. With 1
        // only the lock is dropped and the idle look stays.
        look_target_lock = 0;
        if (idle_state == 0 && head_rot_target != engine::vec3(0.0f)) {
            head_rot_target = engine::vec3(0.0f);
            tmp_e_additional = 0.0f;
        }
    }
}

// Turns the whole body towards the player, and only for the townsperson whose obj_h_dummy is the
// current interact_spot. Within 50 degrees either way no torque is added, since f_look_head can
// follow there by itself.
void cs_npc::f_turn_to_player() {
    engine::object* player = obj_player.get();
    if (sit_state != posture::standing || cs_main::gui_state != "npcgirl" || !player ||
        !obj_h_dummy || cs_main::interact_spot != obj_h_dummy)
        return;
    engine::rigidbody* rb = rb_comp.get();
    if (!rb) return;
    const engine::vec3 to = player->transform().position() - transform().position();
    const float yaw =
        wrap180(engine::to_euler(engine::look_rotation(to)).y - transform().euler_angles().y);
    // Falls as the body scale grows: 19 at bscale 0.5, about 12.7 at 1.
    const float torque = 38.0f / (2.0f * bscale + 1.0f);
    if (yaw >= 50.0f)
        rb->add_torque(transform().up() * torque);
    else if (yaw <= -50.0f)
        rb->add_torque(transform().up() * -torque);
}

void cs_npc::f_eyes() {
    if (obj_look_target) {
        float e = tmp_e_additional;
        if (e < -20.0f || e > 20.0f) {
            // Only the yaw beyond the head's 20 degrees goes to the eyes: 26 leaves 6, a shift of
            // 0.05. From 32 degrees on the shift stays at its limit of 0.1.
            e = e < -20.0f ? e + 20.0f : e - 20.0f;
            tmp_e_additional = e;
            tmp_e_target = std::clamp(e / 120.0f, -0.1f, 0.1f);
        } else {
            tmp_e_target = 0.0f;
        }
        // With a look target this replaces any eye_target set by an idle look.
        eye_target = engine::vec2(tmp_e_target, 0.0f);
    }
    // Skips the renderer lookup once both parts of the gaze have reached their targets.
    if (tmp_e_current == eye_target && eye_saccade_current == eye_saccade_target) return;
    const float dt = engine::time::delta();
    eye_saccade_current += (eye_saccade_target - eye_saccade_current) * std::min(dt * 15.0f, 1.0f);
    tmp_e_current += (eye_target - tmp_e_current) * std::min(dt * 6.0f, 1.0f);
    engine::object* body = mesh_body.get();
    engine::renderer* mesh = body ? eyes_mesh_lookup_.on(*body) : nullptr;
    if (!mesh) return;
    // Compared before it is copied: the list seldom changes, and a copy counts every
    // material's owners up and down again.
    if (const auto& now = mesh->materials(); body_materials != now) body_materials = now;
    // The offset goes to slot 4, so the list needs at least five materials and that one must
    // exist.
    if (body_materials.size() < 5 || !body_materials[4]) return;
    // The list holds the renderer's own copies, so writing into the slot is all it takes.
    body_materials[4]->set_texture_offset("_MainTex2", tmp_e_current + eye_saccade_current);
}

}  // namespace game
