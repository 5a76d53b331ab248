#pragma once
// Grow for 10 steps, then shrink and fade for 10, then the object goes (an item thrown away).
#include "engine/scene/component.h"

namespace game {

class cs_anim_delete : public engine::component {
public:
    int counter = 0;

    void on_awake() override;
    void on_fixed_update() override;

private:
    engine::ref<engine::object> add_img;
};

}  // namespace game
