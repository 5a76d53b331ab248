#pragma once
// A lamp that lights only while the player is near, checked every two seconds.
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_light : public engine::component {
public:
    float light_dist = 7.0f;  // units
    engine::ref<engine::object> obj_player;
    bool light_on = false;

    void on_start() override;
    void f_check_light();
    engine::routine f_light_update();
};

}  // namespace game
