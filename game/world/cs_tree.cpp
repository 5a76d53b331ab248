/*
 * Tilts the bush by easing two angles towards targets. bend takes the targets from the player's
 * velocity and sets bend_step to 2, leaving the trigger sets them to 0 with bend_step 1, and
 * on_update does the turning and returns bend_step to 0 once upright.
 */
#include "game/world/cs_tree.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {

namespace {
constexpr float push = 200.0f;  // degrees per unit of speed
constexpr float bow = 65.0f;    // degrees, for a mover standing still
constexpr float most = 70.0f;   // degrees
constexpr float bend_div = 8.0f;
constexpr float spring_div = 25.0f;

float ease(float angle, float target, float d, float dt) {
    const float step = std::abs(angle - target) / d;
    // Snapping to the target lets on_update's exact comparison succeed. Otherwise the move is a
    // share of the distance: 40 degrees away with d at 8 gives 5 degrees in a 0.02 s frame.
    if (step < 0.01f) return target;
    return engine::move_towards(angle, target, step * dt * 50.0f);
}
}  // namespace

void cs_tree::bend(engine::collider& other) {
    // Enter and stay both call this, but only a bush at rest responds. A player who returns during
    // the spring back is picked up by a later stay call.
    if (other.owner().tag != "Player" || bend_step != 0) return;
    bend_step = 2;
    const engine::rigidbody* rb = other.attached_rigidbody();
    const engine::vec3 v = rb ? rb->velocity() : engine::vec3(0.0f);
    // Motion along z tilts about x, and motion along x tilts about z with the sign turned. A speed
    // of 0.35 already reaches the 70 degree limit.
    rot_x_target = v.z * push;
    rot_z_target = v.x * -push;
    if (std::abs(rot_x_target) < 1.0f && std::abs(rot_z_target) < 1.0f) rot_x_target = bow;
    rot_x_target = std::clamp(rot_x_target, -most, most);
    rot_z_target = std::clamp(rot_z_target, -most, most);
}

void cs_tree::on_trigger_exit(engine::collider& other) {
    if (other.owner().tag != "Player" || bend_step != 2) return;
    bend_step = 1;
    rot_x_target = 0.0f;
    rot_z_target = 0.0f;
}

void cs_tree::on_update() {
    if (bend_step <= 0) return;
    if (rot_x == rot_x_target && rot_z == rot_z_target) {
        if (bend_step == 1) bend_step = 0;
        return;
    }
    const float d = bend_step == 2 ? bend_div : spring_div;
    const float dt = engine::time::delta();
    rot_x = ease(rot_x, rot_x_target, d, dt);
    rot_z = ease(rot_z, rot_z_target, d, dt);
    // Yaw is read back and kept, so the bush's placed heading survives the tilt.
    const float yaw = transform().local_euler_angles().y;
    transform().set_local_euler_angles({rot_x, yaw, rot_z});
}

}  // namespace game
