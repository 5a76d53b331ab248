#pragma once
// The merry-go-round on "mgr_rot": one ride is a full turn, the six horses bobbing in pairs
// against each other, the fair music swelling in and out and the orbit camera turning along.
// At the end it reports the ride's score to the manager.
#include <array>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_mgr : public engine::component {
public:
    int step = 0;  // 0 stopped, 1 turning with the horses rising, 2 with them falling
    float rot_y = 0.0f;
    float horse_y = 0.0f;  // bob offset, kept from one ride to the next
    float horse_y_start = 0.0f;
    float bgm_vol = 0.0f;
    std::array<engine::ref<engine::object>, 6> horses;

    void on_awake() override;
    void on_fixed_update() override;
    void f_activate();

private:
    void bob(float amount);
    void music();
};

}  // namespace game
