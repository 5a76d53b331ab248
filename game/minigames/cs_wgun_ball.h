#pragma once
// A water ball of the water gun or the watering can, "obj_wball": gone 1.5 s after it leaves
// the tool, unless what it hits takes it first.
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace game {

class cs_wgun_ball : public engine::component {
public:
    void on_start() override;
    engine::routine f_destroy();
};

}  // namespace game
