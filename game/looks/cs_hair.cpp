/*
 * Sways the hair bones each frame according to how the wearer moves and holds the head and spine.
 * The update step reduces the motion of the body to a smoothed forward speed and a yaw rate; the
 * late update combines these with the current bone angles, lets some of them lag, and passes the
 * result as one set of inputs to the back and front sway. Whichever step comes first looks up the
 * bones. If neither the inputs nor the bones have changed, the writes are skipped. Fitting a
 * backpack turns the strands once, hands some over to it and switches off the sway of the tails.
 */
#include "game/looks/cs_hair.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "game/core/cs_main.h"
#include "game/looks/bone_turns.h"
#include "game/looks/cs_customize.h"

namespace game {

namespace {

constexpr float dead_zone = 0.01f;        // radians per second
constexpr float max_yaw_rate = 3.0f;      // radians per second
constexpr float head_clamp = 25.0f;       // degrees
constexpr float delayed_fraction = 0.1f;  // per frame, whatever the frame time

// Covers a share of the gap in proportion to the frame time: k = 10 at 0.02 s covers a fifth. The
// limit of 1 prevents overshoot on long frames.
float smooth(float value, float target, float k) {
    return value + (target - value) * std::min(1.0f, k * engine::time::delta());
}

float wrap180(float a) { return a > 180.0f ? a - 360.0f : a; }

// Bypasses put and its record, so the next holds_last_sway sees a changed bone as moved and the
// sway is written again.
void set_euler(const engine::ref<engine::object>& bone, float x, float y, float z) {
    if (engine::object* b = bone.get()) b->transform().set_local_rotation(engine::euler(x, y, z));
}

const char* const root = "metarig/bone_hroot/";

// Every bone the sway writes, by slot.
enum slot : std::size_t {
    // The order must match bone_slots, and each value is also the bone's bit in written_.
    slot_front1,
    slot_front2,
    slot_front3,
    slot_side_left,
    slot_side_right,
    slot_back1,
    slot_back2,
    slot_back3,
    slot_tail1,
    slot_tail2,
    slot_tail3,
    slot_tail4,
    slot_tail_left1,
    slot_tail_left2,
    slot_tail_left3,
    slot_tail_right1,
    slot_tail_right2,
    slot_tail_right3,
};

using bone_field = engine::ref<engine::object> cs_hair::*;
// A pointer missing from this list would still compile and leave a null entry at the end, which
// put and holds_last_sway would then follow.
constexpr std::array<bone_field, cs_hair::sway_bones> bone_slots = {
    &cs_hair::front_bone1,      &cs_hair::front_bone2,      &cs_hair::front_bone3,
    &cs_hair::side_bone_left,   &cs_hair::side_bone_right,  &cs_hair::back_bone1,
    &cs_hair::back_bone2,       &cs_hair::back_bone3,       &cs_hair::tail_bone1,
    &cs_hair::tail_bone2,       &cs_hair::tail_bone3,       &cs_hair::tail_bone4,
    &cs_hair::tail_bone_left1,  &cs_hair::tail_bone_left2,  &cs_hair::tail_bone_left3,
    &cs_hair::tail_bone_right1, &cs_hair::tail_bone_right2, &cs_hair::tail_bone_right3,
};

}  // namespace

// Searches from the carrier up through its parents, so a body riding on something that moves can
// take its motion from there.
engine::rigidbody* cs_hair::rb_comp() const {
    engine::object* c = carrier_.get();
    return c ? rb_lookup_.in_parent(*c) : nullptr;
}

engine::nav_agent* cs_hair::navmesh_comp() const {
    engine::object* c = carrier_.get();
    return c ? agent_lookup_.in_parent(*c) : nullptr;
}

void cs_hair::f_initialize() {
    // Marked first and not retried: bones, body and carrier are resolved once, so parent_body must
    // be set before the first update.
    found_ = true;
    // Forgets earlier writes, which forces a full sway on the next frame.
    written_ = 0;
    engine::object& h = owner();
    const std::pair<engine::ref<engine::object>*, std::string> bones[] = {
        {&hair_base, "metarig/bone_hroot"},
        {&front_bone1, std::string(root) + "bone_htop.001"},
        {&front_bone2, std::string(root) + "bone_htop.002"},
        {&front_bone3, std::string(root) + "bone_htop.003"},
        {&side_bone_left, std::string(root) + "bone_hleft"},
        {&side_bone_right, std::string(root) + "bone_hright"},
        {&back_bone1, std::string(root) + "bone_hback.001"},
        {&back_bone2, std::string(root) + "bone_hback.002"},
        {&back_bone3, std::string(root) + "bone_hback.003"},
        {&tail_bone1, std::string(root) + "bone_hback.002/bone_htail.001"},
        {&tail_bone2, std::string(root) + "bone_hback.002/bone_htail.001/bone_htail.002"},
        {&tail_bone3,
         std::string(root) + "bone_hback.002/bone_htail.001/bone_htail.002/bone_htail.003"},
        {&tail_bone4, std::string(root) +
                          "bone_hback.002/bone_htail.001/bone_htail.002/bone_htail.003/"
                          "bone_htail.004"},
        {&tail_bone_left1, std::string(root) + "bone_hback.003/bone_htail_left.001"},
        {&tail_bone_left2,
         std::string(root) + "bone_hback.003/bone_htail_left.001/bone_htail_left.002"},
        {&tail_bone_left3, std::string(root) +
                               "bone_hback.003/bone_htail_left.001/bone_htail_left.002/"
                               "bone_htail_left.003"},
        {&tail_bone_right1, std::string(root) + "bone_hback.001/bone_htail_right.001"},
        {&tail_bone_right2,
         std::string(root) + "bone_hback.001/bone_htail_right.001/bone_htail_right.002"},
        {&tail_bone_right3, std::string(root) +
                                "bone_hback.001/bone_htail_right.001/bone_htail_right.002/"
                                "bone_htail_right.003"},
    };
    // A style has only some of these bones. The missing ones become null, and the sway uses that
    // to tell which strands exist.
    for (const auto& [field, path] : bones) *field = h.find_child(path);
    front_fix = h.find_child("front_fix") != nullptr;
    engine::object* body = parent_body.get();
    body_bone = body ? body->find_child("body/metarig/hips/spine") : nullptr;
    // Without a body the hair itself is the start of the search for moving components.
    carrier_ = body ? body : &h;
}

void cs_hair::on_update() {
    if (!found_) f_initialize();
    const engine::transform& t = owner().transform();
    // With neither an agent nor a rigidbody the last speed stays in force.
    float speed = body_vel;
    if (engine::nav_agent* agent = navmesh_comp()) {
        // An agent that wants to go nowhere counts as standing, even if some velocity is left
        // over.
        const bool going = glm::dot(agent->desired_velocity(), t.forward()) != 0.0f;
        // The local z component is the speed along the facing direction, negative when moving
        // backward; sideways motion does not count.
        speed = going ? t.inverse_transform_direction(agent->velocity()).z : 0.0f;
    } else if (engine::rigidbody* rb = rb_comp()) {
        speed = t.inverse_transform_direction(rb->velocity()).z;
    }
    body_vel = speed;
    tmp_velf = smooth(tmp_velf, speed, 10.0f);
    if (engine::rigidbody* rb = rb_comp()) {
        float w = std::clamp(t.inverse_transform_direction(rb->angular_velocity()).y, -max_yaw_rate,
                             max_yaw_rate);
        // Slight turning becomes exactly zero, so that jitter does not keep the hair swinging.
        if (w > -dead_zone && w < dead_zone) w = 0.0f;
        tmp_velr = w;
    }
}

// Order matters throughout: the lagging values are worked out from last frame's, and stored before
// the early return so that they keep advancing even when nothing is written.
void cs_hair::on_late_update() {
    if (!found_) f_initialize();
    const engine::object* base = hair_base.get();
    if (!base) return;
    const bone_turns::angles root(base->transform().rotation());
    const float root_x = wrap180(root.x());
    h_rot_x = std::clamp(root_x, -head_clamp, head_clamp);
    // The root's roll rests at 180, so 170 becomes a roll of 10.
    h_rot_z = std::clamp(180.0f - root.z(), -head_clamp, head_clamp);
    const engine::object* head = owner().parent();
    h_rot_y = std::clamp(
        head ? wrap180(bone_turns::angles(head->transform().local_rotation()).y()) : 0.0f,
        -head_clamp, head_clamp);
    // Half the head's turn goes to one side only: a turn of 20 gives dl = 10 and dr = 0, and -20
    // gives the reverse.
    float dl = h_rot_y > 0.0f ? h_rot_y / 2 : 0.0f;
    float dr = h_rot_y < 0.0f ? -h_rot_y / 2 : 0.0f;
    if (cs_main::gui_state == "kiss" && parent_body) {
        const float body_yaw = bone_turns::angles(parent_body->transform().rotation()).y();
        const float apart = std::abs(body_yaw - root.y());
        // During a kiss the side shift doubles unless body and hair root face roughly opposite
        // ways: 10 degrees apart doubles it, 200 apart does not.
        if (std::abs(apart - 180.0f) > 50.0f) dl *= 2, dr *= 2;
    }
    const float g =
        body_bone ? wrap180(bone_turns::angles(body_bone->transform().rotation()).x()) : 0.0f;
    // Uses the forward speed before the reset below, so a deep bow silences the speed only in the
    // sway inputs.
    angle_diff = 1.07f * (g + root_x - tmp_velf);
    const float w = smooth(tmp_velr_delayed, tmp_velr, 15.0f);
    // A tenth of the gap each frame: a head pitch jumping from 0 to 20 gives 2, then 3.8.
    const float x = h_rot_x_delayed + (h_rot_x - h_rot_x_delayed) * delayed_fraction;
    const float z = h_rot_z_delayed + (h_rot_z - h_rot_z_delayed) * delayed_fraction;
    if (g > 60.0f) tmp_velf = 0.0f;
    if (!front_fix) {
        // Leaning back, up to 50 degrees of the lean are taken out again. With g = -30 and the
        // rest at zero the angle goes from -32.1 to -2.1. The rc seat takes out at most 10, and
        // the deck uses a fixed angle.
        if (g < 0.0f) {
            const engine::object* body = parent_body.get();
            const engine::object* seat = body ? body->parent() : nullptr;
            const std::string_view seat_name = seat ? std::string_view(seat->name) : "";
            if (seat_name == "trigger_deck")
                angle_diff = -15.0f;
            else if (seat_name == "trigger_rc")
                angle_diff -= std::clamp(g, -10.0f, 0.0f);
            else
                angle_diff -= std::clamp(g, -50.0f, 0.0f);
        }
    } else {
        angle_diff *= 1.25f;
        // Leaning forward by 40, with the rest at zero, gives 53.5 after the scaling and 33.5 once
        // half the lean is removed.
        if (g > 0.0f) angle_diff -= 0.5f * std::clamp(g, 0.0f, 90.0f);
    }
    h_rot_x_delayed = x;
    tmp_velr_delayed = w;
    h_rot_z_delayed = z;
    const sway_inputs in{dl, dr, w, x, z, tmp_velf, angle_diff, h_rot_y, back_enable};
    if (holds_last_sway(in)) return;
    last_in_ = in;
    // Cleared before the two sways so that it names only the bones written in this pass.
    written_ = 0;
    sway_back(in);
    sway_front(in);
}

// The bones take only rotations made from these inputs: with the same inputs as last frame,
// and every bone still as it was left, there is nothing to write.
bool cs_hair::holds_last_sway(const sway_inputs& in) const {
    // Cheapest test first; the bones are read only when the inputs match exactly.
    if (!(in == last_in_)) return false;
    for (std::size_t i = 0; i < bone_slots.size(); ++i) {
        // Bones not written in the last pass are ignored, so others may move them without forcing
        // a new sway.
        if (!(written_ & (1u << i))) continue;
        const engine::object* b = (this->*bone_slots[i]).get();
        if (!b || b->transform().local_rotation() != last_[i]) return false;
    }
    // With nothing written yet, as after f_initialize, there is no sway to hold.
    return written_ != 0;
}

void cs_hair::put(std::size_t slot, const engine::quat& q) {
    engine::object* b = (this->*bone_slots[slot]).get();
    if (!b) return;
    b->transform().set_local_rotation(q);
    // Read back instead of storing q, so the exact comparison in holds_last_sway works with
    // whatever the transform keeps.
    last_[slot] = b->transform().local_rotation();
    written_ |= 1u << slot;
}

void cs_hair::sway_front(const sway_inputs& in) {
    using bone_turns::half;
    // The limits are tighter than those on the head angles, and the pitch range is lopsided: 25
    // one way but 11 the other.
    const float zc = std::clamp(in.z, -11.0f, 11.0f);
    const float vc = std::clamp(in.v, -7.0f, 7.0f);
    const float xc = std::clamp(in.x, -25.0f, 11.0f);
    const float f = xc / 1.5f, c = 5 * in.w;
    const half zf(c + zc);  // the same roll for all five
    const engine::quat fringe = bone_turns::euler_xz(half(vc + f), zf);  // first and last alike
    // With w = 1, x = 6 and v = 2 the outer fringe pitches by 6, the middle by 8, the left side by
    // 21 and the right by 11: turning drives the two sides apart.
    put(slot_front1, fringe);
    put(slot_front2, bone_turns::euler_xz(half(2 * vc + f), zf));
    put(slot_front3, fringe);
    put(slot_side_left, bone_turns::euler_xz(half(5 * vc + xc + c), zf));
    put(slot_side_right, bone_turns::euler_xz(half(5 * vc + xc - c), zf));
}

void cs_hair::sway_back(const sway_inputs& in) {
    using bone_turns::euler_xz;
    using bone_turns::half;
    // t reverses the swing of the left and right tails for hair with a front_fix; the centre tail
    // does not use it.
    const float r = in.z / 5, t = front_fix ? -1.0f : 1.0f, v = in.v, a = in.a, y = in.y, w = in.w,
                dl = in.dl, dr = in.dr;
    // The first bone of a strand stands for the whole strand. Clearing back_enable stops all
    // three.
    const bool left = tail_bone_left1 && in.back_enable, right = tail_bone_right1 && in.back_enable,
               centre = tail_bone1 && in.back_enable;
    if (left || right || centre) {
        // Angles several strands share are turned into half angles once.
        const half v15(1.5f * v), a4v(a / 4 + 1.5f * v);
        if (left || right) {
            // The swing grows down the strand. With z = 10, w = 1, t = 1 and no head turn the four
            // bones roll by 1, 0, -1 and -2.
            const half y2(y / 2), z2(r - 2 * t * w), z4(r - 4 * t * w);
            if (left) {
                // The left tail hangs from back bone 3 and the right one from back bone 1. What dl
                // adds at the root is taken off again two bones down, so the lower strand hangs as
                // before.
                put(slot_back3,
                    bone_turns::euler(half(dl + a / 1.2f + 1.5f * v), y2, half(r - dl - t * w)));
                put(slot_tail_left1, euler_xz(v15, z2));
                put(slot_tail_left2, euler_xz(half(1.5f * v - dl), half(r + dl - 3 * t * w)));
                put(slot_tail_left3, euler_xz(a4v, z4));
            }
            if (right) {
                put(slot_back1,
                    bone_turns::euler(half(dr + a / 1.2f + 1.5f * v), y2, half(r + dr - t * w)));
                put(slot_tail_right1, euler_xz(v15, z2));
                put(slot_tail_right2, euler_xz(half(1.5f * v - dr), half(r - dr - 3 * t * w)));
                put(slot_tail_right3, euler_xz(a4v, z4));
            }
        }
        // Like the side tails, the root takes a third of the head's turn out of its roll and the
        // second tail bone puts it back. The last two bones carry a constant extra pitch of 3.
        if (centre) {
            put(slot_back2,
                bone_turns::euler(half(a / 1.4f + 1.5f * v), half(y / 3), half(r - y / 3 - w)));
            put(slot_tail1, euler_xz(a4v, half(r - 2 * w)));
            put(slot_tail2, euler_xz(v15, half(r + y / 3 - 3 * w)));
            put(slot_tail3, euler_xz(half(a / 4 + 3 + 1.5f * v), half(r - 3.5f * w)));
            put(slot_tail4, euler_xz(half(1.5f * v + 3), half(r - 4 * w)));
        }
        return;
    }
    // Only hair without any tail gets here, and it sways whatever back_enable says. Tailed hair
    // with the sway switched off keeps its fitted angles.
    if (back_bone1 && !tail_bone_left1 && !tail_bone_right1 && !tail_bone1) {
        const float hh = in.x / 2;
        const half e(in.z - 5 * w);
        put(slot_back2, euler_xz(half(hh + a / 1.5f + 4 * v), e));
        // Turning pitches the outer bones in opposite directions: w = 1 sets them 10 degrees
        // apart.
        put(slot_back1, euler_xz(half(4 * v + hh - 5 * w + a / 2), e));
        put(slot_back3, euler_xz(half(4 * v + hh + 5 * w + a / 2), e));
    }
}

void cs_hair::f_rot_reset() {
    if (engine::object* body = parent_body.get())
        if (auto* looks = body->get<cs_customize>()) looks->f_rot_reset();
    // Covers the back and tail bones only; fringe and side bones keep their last sway.
    for (auto* b : {&back_bone1, &back_bone2, &back_bone3, &tail_bone_left1, &tail_bone_left2,
                    &tail_bone_left3, &tail_bone_right1, &tail_bone_right2, &tail_bone_right3,
                    &tail_bone1, &tail_bone2, &tail_bone3, &tail_bone4})
        set_euler(*b, 0, 0, 0);
}

namespace {

using bone = engine::ref<engine::object> cs_hair::*;

// The angles replace the bone's local rotation, so they are measured from the zeroed pose, not
// from the current sway.
struct fitted {
    bone b;
    engine::vec3 euler;  // degrees
};

// A bone handed over takes its child bones along, so the first one that should follow the backpack
// is enough.
struct backpack_fit {
    std::vector<const char*> styles;
    std::vector<fitted> turns;
    std::vector<bone> handed_over;
};

// How each style lies on a school backpack, and which strands ride on it.
const std::vector<backpack_fit>& backpack_fits() {
    using h = cs_hair;
    // Built on the first call and kept. A style name belongs in one row only, as the search stops
    // at the first match.
    static const std::vector<backpack_fit> fits = {
        {{"pf_hair_braid", "pf_hair_2braid"},
         {{&h::back_bone1, {-13, 0, 0}},
          {&h::back_bone2, {-13, 0, 0}},
          {&h::back_bone3, {-13, 0, 0}},
          {&h::tail_bone3, {13, 0, 0}},
          {&h::tail_bone4, {20, 0, 0}},
          {&h::tail_bone_left3, {13, 0, 0}},
          {&h::tail_bone_right3, {13, 0, 0}}},
         {&h::tail_bone1, &h::tail_bone_left1, &h::tail_bone_right1}},
        {{"pf_hair_2stail"},
         {{&h::back_bone1, {-20, 0, 0}},
          {&h::back_bone3, {-20, 0, 0}},
          {&h::tail_bone_left3, {10, 0, 0}},
          {&h::tail_bone_right3, {10, 0, 0}}},
         {&h::tail_bone_left1, &h::tail_bone_right1}},
        {{"pf_hair_2rtail"},
         {{&h::back_bone1, {-35, 0, -5}}, {&h::back_bone3, {-35, 0, 5}}},
         {&h::tail_bone_left1, &h::tail_bone_right1}},
        {{"pf_hair_long", "pf_hair_long2", "pf_hair_longbun"},
         {{&h::tail_bone_left1, {-10, 0, 0}},
          {&h::tail_bone1, {-10, 0, 0}},
          {&h::tail_bone_right1, {-10, 0, 0}}},
         {&h::tail_bone2, &h::tail_bone_left2, &h::tail_bone_right2}},
        {{"pf_hair_2tail", "pf_hair_2tailbun"},
         {{&h::back_bone1, {0, 0, -5}}, {&h::back_bone3, {0, 0, 5}}},
         {&h::tail_bone_left1, &h::tail_bone_right1}},
        {{"pf_hair_medium"},
         {{&h::tail_bone_left1, {-10, 15, 15}},
          {&h::tail_bone1, {-20, 0, 0}},
          {&h::tail_bone_right1, {-10, -15, -15}}},
         {&h::tail_bone1, &h::tail_bone_left1, &h::tail_bone_right1}},
        {{"pf_hair_ponytail"},
         {{&h::back_bone2, {-15, 0, 0}},
          {&h::tail_bone2, {-30, 0, 35}},
          {&h::tail_bone3, {0, 10, 35}}},
         {&h::tail_bone3}},
    };
    return fits;
}

}  // namespace

void cs_hair::f_randoseru(engine::object& randoseru) {
    // Must come before any strand leaves the hair, because the lookup paths run through the
    // original parents.
    if (!found_) f_initialize();
    // Starts from the same neutral pose whatever the sway was doing; a style without an entry gets
    // this reset and nothing more.
    f_rot_reset();
    for (const backpack_fit& fit : backpack_fits()) {
        if (std::find(fit.styles.begin(), fit.styles.end(), owner().name) == fit.styles.end())
            continue;
        // A bone a style lacks is skipped.
        for (const fitted& f : fit.turns) set_euler(this->*f.b, f.euler.x, f.euler.y, f.euler.z);
        // Handed over after the turns, because those angles are relative to the original parents.
        for (bone b : fit.handed_over)
            if (engine::object* o = (this->*b).get()) o->set_parent(&randoseru, true);
        // The tail sway assumes the original parents too, so it would twist strands that now hang
        // from the backpack.
        back_enable = false;
        return;
    }
}

}  // namespace game
