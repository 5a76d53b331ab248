#include "game/looks/cs_skirt.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "game/looks/bone_turns.h"
#include "game/looks/cs_clothes.h"

namespace game {

namespace {

constexpr float dead_zone = 0.05f;    // radians per second: a slow turn leaves the skirt still
constexpr float max_yaw_rate = 3.0f;  // radians per second

// Each bone of a pair takes the same turn (or its mirror), so a turn is built once per pair.
void turn(const engine::ref<engine::object>& bone, const engine::quat& by) {
    if (engine::object* b = bone.get())
        b->transform().set_local_rotation(b->transform().local_rotation() * by);
}

void turn_pair(const engine::ref<engine::object>& l, const engine::ref<engine::object>& r,
               float z) {
    const engine::quat by = bone_turns::euler_xz(bone_turns::half(), bone_turns::half(z));
    turn(l, by);
    turn(r, by);
}

void turn_apart(const engine::ref<engine::object>& l, const engine::ref<engine::object>& r,
                float x) {
    const bone_turns::half none;
    turn(l, bone_turns::euler_xz(bone_turns::half(x), none));
    turn(r, bone_turns::euler_xz(bone_turns::half(-x), none));
}

}  // namespace

void cs_skirt::on_late_update() {
    const engine::object& self = owner();
    const auto* c = clothes_lookup_.on(self);
    if (!c) return;
    if (const auto* rb = rb_lookup_.on(self)) {
        float w = std::clamp(self.transform().inverse_transform_direction(rb->angular_velocity()).y,
                             -max_yaw_rate, max_yaw_rate);
        if (w > -dead_zone && w < dead_zone) w = 0.0f;
        tmp_velr = w;
    }
    float target = tmp_velr;
    // Running drops the turn; with no turn there is nothing for the state to drop.
    if (const auto* anim = target != 0.0f ? anim_lookup_.on(self) : nullptr;
        anim && anim->current_state(0).is_tag("tag_run")) {
        tmp_velr = 0.0f;
        target = 0.0f;
    }
    const float s = tmp_velr_delayed +
                    (target - tmp_velr_delayed) * std::min(1.0f, 10.0f * engine::time::delta());
    tmp_velr_delayed = s;
    if (s == 0.0f) return;  // no turn: the animated pose stands
    if (miniskirt) {
        turn_pair(c->body_skirt_l, c->body_skirt_r, 5 * s);
        turn_apart(c->body_skirt_l_001, c->body_skirt_r_001, 4 * s);
        turn_pair(c->body_skirt_l_002, c->body_skirt_r_002, -4 * s);
        return;
    }
    turn_pair(c->body_skirt_l, c->body_skirt_r, s);
    turn_apart(c->body_skirt_l_001, c->body_skirt_r_001, 2 * s);
    turn_pair(c->body_skirt_l_002, c->body_skirt_r_002, -2 * s);
    turn_pair(c->body_skirt_l_003, c->body_skirt_r_003, 2 * s);
    turn_apart(c->body_skirt_l_004, c->body_skirt_r_004, 3 * s);
    turn_pair(c->body_skirt_l_005, c->body_skirt_r_005, -3 * s);
}

}  // namespace game
