#pragma once
// A koi in a pond: every five or six seconds it either rests or picks a point of the pond to
// swim to, turning towards it as it goes.
#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_koi : public engine::component {
public:
    engine::ref<engine::object> swim_bounds;  // the pond, with a collider
    engine::vec3 swim_target{0.0f};           // the origin means no target

    void on_start() override;
    void on_update() override;
    void on_fixed_update() override;
    engine::routine f_swim();

private:
    void trigger_if(const char* tag, const char* trigger);
    engine::ref<engine::animator> anim_;
    engine::ref<engine::rigidbody> rb_;
};

}  // namespace game
