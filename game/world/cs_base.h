#pragma once
// A turntable that keeps turning at its own speed.
#include "engine/scene/component.h"

namespace game {

class cs_base : public engine::component {
public:
    float rot_speed = 0.0f;  // degrees per frame at 50 frames a second
    float rot_y = 0.0f;

    void on_update() override;
};

}  // namespace game
