#pragma once
// The sway of a costume tail, on the tail item's object: the tail's own animator wags it
// faster while the wearer moves forward, and after animation its four bones bend back with
// the smoothed forward speed and sideways with the wearer's turning.
#include <string>

#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/kept_lookup.h"

namespace game {

class cs_tail : public engine::component {
public:
    engine::ref<engine::object> tail_bone, tail_bone1, tail_bone2, tail_bone3;
    float tail_x_current = 0.0f, tail_x_target = 0.0f, tail_z_target = 0.0f, tail_z_current = 0.0f;

    void on_start() override;
    void on_update() override;
    void on_late_update() override;

private:
    engine::rigidbody* parent_body() const;
    engine::nav_agent* parent_navmesh() const;
    engine::animator* tail_animator() const;
    mutable engine::kept_lookup<engine::rigidbody> rb_lookup_;
    mutable engine::kept_lookup<engine::nav_agent> agent_lookup_;
    mutable engine::kept_lookup<engine::animator> anim_lookup_;
};

}  // namespace game
