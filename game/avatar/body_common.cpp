/*
 * Holds the movement and pose steps that bodies share: easing height offsets, walking to a spot,
 * aiming the head, deciding when to swim and turning a bone on top of its current pose. Apart from
 * bone_turn, which remembers its last pose, the functions keep no state; callers own the offsets,
 * timers and locks passed by reference and call again for each step.
 */
#include "game/avatar/body_common.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "game/avatar/posture.h"
#include "game/core/codes.h"

namespace game::body_common {

namespace {
constexpr float walk_push = 410.0f;
constexpr float push_max = 2.0f;
constexpr float ease_from = 0.03f;  // metres; a free body closer than this is eased, not pushed
constexpr float ease_rate = 0.5f;   // of the step's duration, added to the eased fraction
constexpr float turn_rate = 0.1f;

// Keeps the sign and holds the size between push_min and push_max: with push_min 0.5, a gap of
// 0.03 pushes 0.5 and a gap of 5 pushes 2. push_min must not exceed push_max, or std::clamp is
// undefined.
float push_axis(float v, float push_min) {
    if (v > 0.0f) return std::clamp(v, push_min, push_max);
    if (v < 0.0f) return std::clamp(v, -push_max, -push_min);
    return 0.0f;
}

engine::quat upright(const engine::quat& q) {
    return engine::euler(0.0f, engine::to_euler(q).y, 0.0f);
}
}  // namespace

engine::layer_mask ground_mask() {
    return engine::all_layers_but({layer_player, layer_chara, layer_pass, layer_pass2});
}

// Moves the offset one step and returns whether it changed. The last step lands exactly on the
// goal, which is what lets the equality test end the motion. With bscale 1 the goal is 0.5;
// standing brings it back to 0, and other postures leave it alone.
bool step_seat_offset(float& offset, int posture, float bscale) {
    if (posture::raised_on_seat(posture)) {
        const float goal = bscale * 0.5f;
        if (offset == goal) return false;
        offset = std::abs(goal - offset) <= seat_step
                     ? goal
                     : offset + (goal > offset ? seat_step : -seat_step);
        return true;
    }
    if (posture == posture::standing && offset > 0.0f) {
        offset = std::max(offset - seat_step, 0.0f);
        return true;
    }
    return false;
}

bool step_shoe_offset(float& offset, bool barefoot, bool instant) {
    bool stepped = false;
    if (barefoot) {
        if (offset > 0.0f) {
            offset = std::max(offset - shoe_step, 0.0f);
            stepped = true;
        }
        // An instant change overrides the single step, but the result still tells whether the
        // offset was short of its end value.
        if (instant) offset = 0.0f;
    } else {
        if (offset < shoe_height) {
            offset = std::min(offset + shoe_step, shoe_height);
            stepped = true;
        }
        if (instant) offset = shoe_height;
    }
    return stepped;
}

float flat_speed(const engine::vec3& v) {
    const float s = glm::length(engine::vec2(v.x, v.z));
    return s < speed_floor ? 0.0f : s;
}

motion read_motion(const engine::rigidbody* rb, float spin_floor, bool flat) {
    motion m;
    if (!rb) return m;
    m.spin = glm::length(rb->angular_velocity());
    if (m.spin < spin_floor) m.spin = 0.0f;
    const engine::vec3 v = rb->velocity();
    m.speed = flat ? flat_speed(v) : glm::length(v);
    // flat_speed() has applied this floor already; it is repeated for the full 3D length.
    if (m.speed < speed_floor) m.speed = 0.0f;
    return m;
}

// Returns true once position and rotation have both arrived. A free body far from the target is
// pushed by force; a near one, or one without free physics, is moved directly. For a free body the
// caller's target_pos.y is overwritten with the current height, so height never counts as
// distance.
bool walkto_tween(engine::transform& t, engine::rigidbody* rb, engine::vec3& target_pos,
                  const engine::quat& goal_rot, float& lerp_time, float push_min) {
    const bool free_body = rb && !rb->is_kinematic;
    const engine::vec3 here = t.position();
    if (free_body) target_pos.y = here.y;
    const float d = glm::distance(here, target_pos);
    if (engine::angle(t.rotation(), goal_rot) <= 1.0f && d <= 0.0001f) return true;
    if (d > ease_from && free_body) {
        const engine::vec3 v = target_pos - here;
        rb->add_force(engine::vec3(push_axis(v.x, push_min), 0.0f, push_axis(v.z, push_min)) *
                      walk_push);
    } else {
        // The fraction grows each step and applies to the gap still left: with a fixed step of
        // 0.02 it rises by 0.01, covering 1% and then 2% when started from 0. The caller has to
        // reset it for a new walk.
        lerp_time += ease_rate * engine::time::fixed_delta();
        t.set_position(engine::lerp(here, target_pos, lerp_time));
    }
    engine::quat r = engine::slerp(t.rotation(), goal_rot, turn_rate);
    if (free_body) r = upright(r);
    t.set_rotation(r);
    return false;
}

namespace {

constexpr float head_reach = 20.0f;  // degrees the head turns or tips at most
constexpr float look_catch = 50.0f;  // a target within this is looked at
constexpr float look_hold = 60.0f;   // and held on to until it leaves this

// Corrects by a single turn, enough for the difference of two angles that each lie within ±180:
// 170 - (-170) = 340 becomes -20.
float wrap_once(float a) {
    if (a > 180.0f) return a - 360.0f;
    if (a < -180.0f) return a + 360.0f;
    return a;
}

}  // namespace

// Catching at 50 and letting go at 60 keeps the head from flickering at the edge. A target at 55
// is followed only if lock is already 1. At 45 the head turns its full 20 while yaw_left reports
// all 45.
void aim_head(const engine::vec3& from, const engine::vec3& target, float body_yaw,
              engine::vec3& head_rot_target, int& lock, float& yaw_left) {
    const engine::vec3 e =
        engine::to_euler(engine::look_rotation(target - from, {0.0f, 1.0f, 0.0f}));
    const float yaw = wrap_once(e.y - body_yaw);
    yaw_left = yaw;
    head_rot_target.x = std::clamp(wrap_once(e.x), -head_reach, head_reach);
    if (yaw > -look_catch && yaw < look_catch) {
        head_rot_target.y = std::clamp(yaw, -head_reach, head_reach);
        lock = 1;
    } else if (yaw > -look_hold && yaw < look_hold && lock == 1) {
        head_rot_target.y = std::clamp(yaw, -head_reach, head_reach);
    } else {
        head_rot_target = engine::vec3(0.0f);
        lock = 0;
        yaw_left = 0.0f;
    }
}

// With bscale 1 the limit is 0.2: above it the answer is swim, and a swimmer leaves only below
// 0.1, so small waves in between change nothing.
swim_call swim_depth_call(float sea_level, float bscale, int sit_state) {
    constexpr float swim_depth = 1.2f;       // units of water over the feet, less the body size
    constexpr float swim_hysteresis = 0.1f;  // a swimmer stays in this much shallower water
    const float depth = swim_depth - bscale;
    if (sea_level > depth) return swim_call::swim;
    if (sea_level < depth - swim_hysteresis && sit_state == posture::swimming)
        return swim_call::leave;
    if (sea_level < depth && sit_state < posture::swimming &&
        !posture::any_of(sit_state, {posture::standing, 3, posture::catch_crouch}))
        return swim_call::leave;
    return swim_call::none;
}

void swim_exit_goal(const engine::transform& spot, float bscale, engine::quat& rot,
                    engine::vec3& pos) {
    constexpr float exit_lift = 1.5f;  // times the body size above the exit spot
    rot = spot.rotation();
    // The lift follows the spot's own up axis, so a tilted spot also shifts the goal sideways.
    pos = spot.position() + spot.up() * (bscale * exit_lift);
}

void bone_turn::apply(engine::object* bone, const engine::vec3& angles) {
    if (!bone) return;
    engine::transform& t = bone->transform();
    // The transform may store the rotation renormalised: compare with a tolerance.
    const bool untouched = turned && std::abs(glm::dot(t.local_rotation(), posed)) > 1.0f - 1e-6f;
    // If the bone still holds the pose written last time, the old base is kept, so a turn of 10
    // stays 10 instead of adding up on every call. Any other rotation was set from elsewhere and
    // becomes the new base. The absolute value matters because q and -q are the same rotation.
    if (!untouched) base = t.local_rotation();
    posed = base * engine::euler(angles.x, angles.y, angles.z);
    t.set_local_rotation(posed);
    turned = true;
}

}  // namespace game::body_common
