#pragma once
// A glow-in-the-dark material: its glow rises as the scene's sun dims. The material is shared,
// so every object that uses it glows alike.
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_gitd : public engine::component {
public:
    engine::ref<engine::object> dir_light;
    engine::ref<engine::light> lk;
    float lk_intens = 0.0f;
    engine::ref<engine::renderer> rend;

    void on_enable() override;
    void on_update() override;
};

}  // namespace game
