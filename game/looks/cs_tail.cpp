/*
 * Each update turns the wearer's motion into two targets in the tail's own space, and each late
 * update eases the current values towards them and lays one shared bend over the animated bones.
 * The four floats are all that passes between the two steps. Bones are looked up once, in
 * on_start, and one that was not found is skipped when bending.
 */
#include "game/looks/cs_tail.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "game/looks/bone_turns.h"

namespace game {

namespace {

constexpr float dead_zone = 0.01f;  // units or radians per second
constexpr float max_speed = 6.0f;   // units per second

// The step is capped at the whole gap, so a long frame lands on the target instead of
// overshooting. With k = 6, a 0.02 s frame closes 12% of the gap.
float smooth(float value, float target, float k) {
    return value + (target - value) * std::min(1.0f, k * engine::time::delta());
}

}  // namespace

engine::rigidbody* cs_tail::parent_body() const {
    const engine::object* p = owner().parent();
    return p ? rb_lookup_.in_parent(*p) : nullptr;
}

engine::nav_agent* cs_tail::parent_navmesh() const {
    const engine::object* p = owner().parent();
    return p ? agent_lookup_.in_parent(*p) : nullptr;
}

engine::animator* cs_tail::tail_animator() const { return anim_lookup_.on(owner()); }

void cs_tail::on_start() {
    engine::object& o = owner();
    tail_bone = o.find_child("rig_tail/bone_tail");
    tail_bone1 = o.find_child("rig_tail/bone_tail/bone_tail.001");
    tail_bone2 = o.find_child("rig_tail/bone_tail/bone_tail.001/bone_tail.002");
    tail_bone3 = o.find_child("rig_tail/bone_tail/bone_tail.001/bone_tail.002/bone_tail.003");
    if (engine::animator* anim = tail_animator()) {
        anim->play("rig_tail|Tail", 0);
        anim->set_float("tail_speed", 0.5f);
    }
}

void cs_tail::on_update() {
    const engine::transform& t = owner().transform();
    engine::vec3 v{0.0f};
    if (engine::nav_agent* agent = parent_navmesh())
        v = agent->velocity();
    else if (engine::rigidbody* rb = parent_body())
        v = rb->velocity();
    // Only motion along the tail's own forward axis counts: 8 forward is clamped to 6, while
    // backing up at 2 gives 0.
    float forward = t.inverse_transform_direction(v).z;
    if (forward < dead_zone) forward = 0.0f;
    tail_x_target = std::clamp(forward, 0.0f, max_speed);
    float yaw = 0.0f;
    if (engine::rigidbody* rb = parent_body())
        yaw = t.inverse_transform_direction(rb->angular_velocity()).y;
    tail_z_target = yaw > -dead_zone && yaw < dead_zone ? 0.0f : yaw;
    engine::animator* anim = tail_animator();
    if (anim && !anim->is_in_transition(0))
        anim->set_float("tail_speed", tail_x_target > 0.0f ? 0.7f : 0.35f);
}

void cs_tail::on_late_update() {
    tail_x_current = smooth(tail_x_current, tail_x_target, 6.0f);
    tail_z_current = smooth(tail_z_current, tail_z_target, 8.0f);
    if (tail_x_current == 0.0f && tail_z_current == 0.0f) return;  // no bend: as animated
    // The bones are nested, so the same bend adds up towards the tip: a current speed of 6 passes
    // -30 to each of the four.
    const engine::quat bend = bone_turns::euler_xz(bone_turns::half(-5 * tail_x_current),
                                                   bone_turns::half(-7 * tail_z_current));
    for (const auto* b : {&tail_bone, &tail_bone1, &tail_bone2, &tail_bone3})
        if (engine::object* o = b->get())
            o->transform().set_local_rotation(o->transform().local_rotation() * bend);
}

}  // namespace game
