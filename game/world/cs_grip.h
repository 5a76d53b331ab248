#pragma once
// A hand grip in a train that swings back and forth for as long as it exists.
#include "engine/scene/component.h"

namespace game {

class cs_grip : public engine::component {
public:
    float lerp_time = 0.0f;
    float target_x = 3.0f;  // degrees about z
    float current_x = 0.0f;

    void on_awake() override { target_x = 3.0f; }
    void on_fixed_update() override;
};

}  // namespace game
