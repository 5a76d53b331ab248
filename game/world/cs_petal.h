#pragma once
// A fallen petal or leaf: a passer-by kicks it up, and after two minutes it fades away. The
// broom sweeps it up (the avatar's side).
#include "engine/core/colour.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace game {

class cs_petal : public engine::component {
public:
    int step = 0;  // 0 resting, 1 kicked up
    float alpha = 1.0f;
    engine::colour col = engine::colour::white;
    bool destructible = true;

    void on_start() override;
    void on_trigger_enter(engine::collider& other) override;
    engine::routine f_fade();
    engine::routine f_settle();
};

}  // namespace game
