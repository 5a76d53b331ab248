#pragma once
// The petal effect of the kiss: a particle system that turns slowly around the kissing pair,
// with a second one that keeps still. Told to stop, both let their last petals fall; the
// still one leaves the pair and goes once they have.
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace game {

class cs_petals : public engine::component {
public:
    bool petals_rotate = true;

    void on_awake() override;
    void on_update() override;
    void f_disable();
    engine::routine f_destroy();
};

}  // namespace game
