#pragma once
// The shrine's bell rope ("obj_suzu"). A pull rings the bell on the rope's own sound source and
// swings the rope a few times, each swing two thirds of the last and the other way, then lets
// it settle. The action button and praying townspeople pull it.
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_rope : public engine::component {
public:
    engine::ref<engine::object> link0, link1, link2, link3;  // the rope's segments, top first
    // Speed over the part of the swing still to go (0..1): keys joined by straight lines,
    // flat beyond the ends.
    std::vector<engine::vec2> curve{{0.0f, 0.0f}, {1.0f, 1.0f}};
    int rope_steps = 5;       // swings per pull
    float rope_speed = 0.1f;  // degrees per step per remaining swing, scaled by the curve

    void on_fixed_update() override;
    void on_update() override;

    // One pull; taken at rest and during the last two swings.
    void f_rope_start();

    float rope_angle_target = 0.0f;  // degrees
    float rope_angle = 0.0f;         // degrees
    int rope_swing = 0;              // swings left; 0 at rest
    float swing_full = 0.0f;         // degrees, the whole width of the current swing

private:
    float curve_at(float t) const;
    void next_target();
    void settle();
};

}  // namespace game
