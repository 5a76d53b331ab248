/*
 * Sways the object along its own right axis around the position it had on waking, easing current_x
 * towards target_x and switching the target to the other side on each arrival.
 */
#include "game/world/cs_train_shake.h"

#include <cmath>

#include "engine/core/time.h"

namespace game {

namespace {
constexpr float sway = 0.02f;  // units
constexpr float near_enough = 0.001f;
}  // namespace

void cs_train_shake::on_awake() {
    target_x = sway;
    start_pos = transform().position();
}

void cs_train_shake::on_fixed_update() {
    if (std::abs(target_x - current_x) > near_enough) {
        // Grows throughout a pass, so the blend starts gently and strengthens until the reset
        // below.
        lerp_time += engine::time::fixed_delta() / 12.0f;
        current_x = engine::lerp(current_x, target_x, lerp_time);
        transform().set_position(start_pos + transform().right() * current_x);
        return;
    }
    lerp_time = 0.0f;
    target_x = target_x == sway ? -sway : sway;
}

}  // namespace game
