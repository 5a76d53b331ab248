#pragma once
// Grow and fade over 10 steps, then the object goes (a pressed map button's copy, miss markers,
// a capsule's prize).
#include "engine/scene/component.h"

namespace game {

class cs_anim_scale : public engine::component {
public:
    int counter = 0;

    void on_awake() override;
    void on_fixed_update() override;

private:
    engine::ref<engine::object> add_img;
};

}  // namespace game
