#pragma once
// A bonfire's light that flickers: it wavers a little to and fro and its strength with it.
#include "engine/render/light.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_bonfire : public engine::component {
public:
    float pos_y = 0.0f;
    float new_z = 0.1f;
    float pos_z = 0.0f;
    engine::ref<engine::light> light_comp;

    void on_start() override;
    void on_update() override;
    engine::routine f_flicker();
};

}  // namespace game
