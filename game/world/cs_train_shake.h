#pragma once
// A train car that sways from side to side for as long as it exists.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace game {

class cs_train_shake : public engine::component {
public:
    float lerp_time = 0.0f;
    float target_x = 0.02f;  // units to either side
    float current_x = 0.0f;
    engine::vec3 start_pos{0.0f};

    void on_awake() override;
    void on_fixed_update() override;
};

}  // namespace game
