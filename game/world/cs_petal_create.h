#pragma once
// A petal (or leaf) emitter: while the player is within reach it drops a petal every three to
// six seconds, up to 35 at a time.
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_petal_create : public engine::component {
public:
    int kind = 0;  // 1: wider spread and larger pieces
    engine::ref<engine::object> pf_petal;
    engine::ref<engine::object> obj_player;

    void on_start() override;
    engine::routine f_create();
    // One petal, when the player is near and there is room.
    void f_drop();
};

}  // namespace game
