#pragma once
// A button's little jump (kind 0: up 15 units a step for 5 steps, then down) or spin (kind 1: a
// full turn in 10 steps). Added at run time; removes itself on its 11th step.
#include "engine/scene/component.h"

namespace game {

class cs_anim_jump : public engine::component {
public:
    int anim_kind = 0;  // 0 jump, 1 spin
    int counter = 0;
    int tmp_angle = -36;  // degrees per step

    void on_fixed_update() override;
};

}  // namespace game
