#pragma once
// One alert pop-up: fades in while it moves 30 units a step, holds, fades out and removes
// itself. A negative amount travels down instead of up.
#include <string>

#include "engine/scene/component.h"

namespace game {

class cs_item_alert : public engine::component {
public:
    int value = 0;
    std::string kind = "item";
    int counter = 0;           // physics steps lived
    int counter_target = 100;  // lifetime in steps; 200 for every kind but "item"

    void on_awake() override;
    void on_start() override;
    void on_fixed_update() override;

private:
    engine::ref<engine::object> add_img, add_text;
    void fade(float by);
};

}  // namespace game
