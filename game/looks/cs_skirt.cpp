#include "game/looks/cs_skirt.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "game/looks/cs_clothes.h"

namespace game {

namespace {

constexpr float dead_zone = 0.05f;    // radians per second: a slow turn leaves the skirt still
constexpr float max_yaw_rate = 3.0f;  // radians per second

void turn(const engine::ref<engine::object>& bone, float x, float z) {
    if (engine::object* b = bone.get())
        b->transform().set_local_rotation(b->transform().local_rotation() * engine::euler(x, 0, z));
}

}  // namespace

void cs_skirt::on_late_update() {
    const engine::object& self = owner();
    const auto* c = self.get<cs_clothes>();
    if (!c) return;
    if (const auto* rb = self.get<engine::rigidbody>()) {
        float w = std::clamp(self.transform().inverse_transform_direction(rb->angular_velocity()).y,
                             -max_yaw_rate, max_yaw_rate);
        if (w > -dead_zone && w < dead_zone) w = 0.0f;
        tmp_velr = w;
    }
    float target = tmp_velr;
    if (const auto* anim = self.get<engine::animator>();
        anim && anim->current_state(0).is_tag("tag_run")) {
        tmp_velr = 0.0f;
        target = 0.0f;
    }
    const float s = tmp_velr_delayed +
                    (target - tmp_velr_delayed) * std::min(1.0f, 10.0f * engine::time::delta());
    tmp_velr_delayed = s;
    if (miniskirt) {
        turn(c->body_skirt_l, 0, 5 * s);
        turn(c->body_skirt_r, 0, 5 * s);
        turn(c->body_skirt_l_001, 4 * s, 0);
        turn(c->body_skirt_r_001, -4 * s, 0);
        turn(c->body_skirt_l_002, 0, -4 * s);
        turn(c->body_skirt_r_002, 0, -4 * s);
        return;
    }
    turn(c->body_skirt_l, 0, s);
    turn(c->body_skirt_r, 0, s);
    turn(c->body_skirt_l_001, 2 * s, 0);
    turn(c->body_skirt_r_001, -2 * s, 0);
    turn(c->body_skirt_l_002, 0, -2 * s);
    turn(c->body_skirt_r_002, 0, -2 * s);
    turn(c->body_skirt_l_003, 0, 2 * s);
    turn(c->body_skirt_r_003, 0, 2 * s);
    turn(c->body_skirt_l_004, 3 * s, 0);
    turn(c->body_skirt_r_004, -3 * s, 0);
    turn(c->body_skirt_l_005, 0, -3 * s);
    turn(c->body_skirt_r_005, 0, -3 * s);
}

}  // namespace game
