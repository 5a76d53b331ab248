#pragma once
// The volume inside a Ferris-wheel cabin: it opens the cabin's doors (and the platform's gates)
// at the platform and closes them as the cabin leaves, brings the companion in when the player
// rides alone, and carries loose bodies along.
#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_fw_trigger : public engine::component {
public:
    engine::ref<engine::object> obj_entrance;
    engine::ref<engine::object> door;
    engine::ref<engine::object> door1;
    int step = 0;                                 // 0 closed, 1 opening, 2 open, 3 closing
    engine::vec3 move_target{0.1f, 0.0f, 1.45f};  // door open, local; door1 opens opposite
    int move_current = 0;

    void on_start() override;
    void on_fixed_update() override;
    void on_trigger_enter(engine::collider& other) override;
    void on_trigger_exit(engine::collider& other) override;
    engine::routine f_door_check();

private:
    void tell_gates(const char* order);
    void inside_check();
};

}  // namespace game
