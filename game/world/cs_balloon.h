#pragma once
// A balloon on a string: when it drifts more than two units from the string's end it is put
// back one unit above it.
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_balloon : public engine::component {
public:
    engine::ref<engine::object> obj_handle;

    void on_start() override { start_routine(f_follow()); }
    engine::routine f_follow();
    void f_check();
};

}  // namespace game
