#pragma once
// What the avatar's body and the companion's share: the seat and shoe offsets that lower a
// capsule, the reading of how fast a body moves and turns, the ground mask of their rays and
// the tween step of a counted walk-to. Each side keeps what only it does (the agent's base
// offset, the seats that move under her, the arrival itself).
#include "engine/core/math.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace game::body_common {

constexpr float seat_step = 0.005f;    // metres per frame
constexpr float shoe_step = 0.0005f;   // metres per frame
constexpr float shoe_height = 0.015f;  // metres the soles add
constexpr float speed_floor = 0.01f;   // m/s; slower drifts count as none

// The ground rays and space checks of both characters pass through both of them and through
// layers 14 and 15, which the content fills with things they walk through.
engine::layer_mask ground_mask();

// A frame's step of the seat offset: toward half the body size while raised on a seat, back
// toward 0 once standing, held in any other posture. True when it moved.
bool step_seat_offset(float& offset, int posture, float bscale);

// A frame's step of the shoe offset toward the soles' height, or toward 0 barefoot; `instant`
// then snaps it to that end. True only when a step moved it: a snap alone does not count.
bool step_shoe_offset(float& offset, bool barefoot, bool instant);

// A body's speed over the ground (all three axes when `flat` is false) and its spin, each
// read as 0 below its floor.
struct motion {
    float speed = 0.0f;
    float spin = 0.0f;
};
motion read_motion(const engine::rigidbody* rb, float spin_floor, bool flat = true);

// The ground speed of a velocity, 0 below speed_floor.
float flat_speed(const engine::vec3& v);

// One step of a counted walk-to toward target_pos and goal_rot. A free body walks level: it is
// pushed along the ground (each axis's push held within push_min..2) while farther than 3 cm,
// and eased closer in; a kinematic one is eased all the way. The rotation turns a tenth of the
// way each step, kept upright on a free body. True once within a degree and 0.1 mm.
bool walkto_tween(engine::transform& t, engine::rigidbody* rb, engine::vec3& target_pos,
                  const engine::quat& goal_rot, float& lerp_time, float push_min);

// The wanted head turn toward a target seen from `from` by a body facing `body_yaw` (degrees):
// the pitch within the head's reach; the yaw caught within 50 degrees and held up to 60 while
// `lock` is 1, else dropped. `yaw_left` keeps the whole yaw for the eyes, 0 when dropped.
void aim_head(const engine::vec3& from, const engine::vec3& target, float body_yaw,
              engine::vec3& head_rot_target, int& lock, float& yaw_left);

// What the water's depth at the feet (`sea_level`) asks of a swimming body: to swim once it is
// deeper than 1.2 less the body size; to stop swimming once it is 0.1 shallower than that, or
// shallower at all in a posture between swimming and standing other than standing, 3 or the
// crouch; else nothing.
enum class swim_call { none, swim, leave };
swim_call swim_depth_call(float sea_level, float bscale, int sit_state);

// The goal of a climb out of the water at an exit spot: the spot's rotation, and its position
// raised along its up by 1.5 body sizes, reached in swim_exit_steps physics steps.
constexpr int swim_exit_steps = 50;
void swim_exit_goal(const engine::transform& spot, float bscale, engine::quat& rot,
                    engine::vec3& pos);

// A head or chest turn laid over the animated pose. A bone the animator posed this frame is
// turned from that pose; one it left alone from the pose it had before the last turn, so the
// turns never add up. No bone: nothing.
struct bone_turn {
    engine::quat base{1.0f, 0.0f, 0.0f, 0.0f}, posed{1.0f, 0.0f, 0.0f, 0.0f};
    bool turned = false;
    void apply(engine::object* bone, const engine::vec3& angles);
};

// Both bodies keep their own handles to the sound bank's clips for bites, sips, impacts,
// splashes, footsteps and swimming, taken once when they set up.
template <class Body, class Bank>
void take_body_sounds(Body& body, const Bank& bank) {
    body.sfx_bite = bank.sfx_bite;
    body.sfx_sip = bank.sfx_sip;
    body.sfx_impact = bank.sfx_impact;
    body.sfx_splash = bank.sfx_splash;
    body.sfx_fsteps = bank.sfx_fsteps;
    body.sfx_fsteps1 = bank.sfx_fsteps1;
    body.sfx_fsteps2 = bank.sfx_fsteps2;
    body.sfx_swim = bank.sfx_swim;
    body.sfx_swim1 = bank.sfx_swim1;
}

}  // namespace game::body_common
