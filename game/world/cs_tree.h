#pragma once
// A bush that bends away from the player walking through it, or bows when they stand in it,
// and springs back once they leave.
#include "engine/scene/component.h"

namespace game {

class cs_tree : public engine::component {
public:
    int bend_step = 0;  // 0 at rest, 2 bending, 1 springing back
    float rot_x_target = 0.0f, rot_z_target = 0.0f;
    float rot_x = 0.0f, rot_z = 0.0f;  // degrees

    void on_trigger_enter(engine::collider& other) override { bend(other); }
    void on_trigger_stay(engine::collider& other) override { bend(other); }
    void on_trigger_exit(engine::collider& other) override;
    void on_update() override;

private:
    void bend(engine::collider& other);
};

}  // namespace game
