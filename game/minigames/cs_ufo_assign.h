#pragma once
// The crane's prize chute: a toy that falls in becomes an item the player can pick up (its
// hidden pick-up switches on), and a watching girlfriend or the held body pillow cheers.
#include "engine/scene/component.h"

namespace game {

class cs_ufo_assign : public engine::component {
public:
    void on_trigger_enter(engine::collider& other) override;

    void f_ufo_chara();
};

}  // namespace game
