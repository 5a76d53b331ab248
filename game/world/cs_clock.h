#pragma once
// A wall clock whose hands show the game clock. The hour hand jumps once per game hour; the
// minute hand shows hundredths of the hour, 3.6 degrees each.
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_clock : public engine::component {
public:
    engine::ref<engine::object> obj_arrow_hour;
    engine::ref<engine::object> obj_arrow_minute;
    int current_hour = 0;    // 1..12
    int current_minute = 0;  // hundredths of the hour, 0..99

    void on_start() override;
    void f_arrow_rotate();
    engine::routine f_arrow_update();
};

}  // namespace game
