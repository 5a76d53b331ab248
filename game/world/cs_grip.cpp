/*
 * Eases the grip's angle towards one side and, once within 0.2 degrees, aims it at the other.
 */
#include "game/world/cs_grip.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/time.h"

namespace game {

namespace {
constexpr float swing = 3.0f;  // degrees
constexpr float near_enough = 0.2f;
}  // namespace

void cs_grip::on_fixed_update() {
    if (std::abs(target_x - current_x) > near_enough) {
        // The blend fraction grows with each step, so a swing starts gently; it is reset at every
        // turn.
        lerp_time += engine::time::fixed_delta() / 12.0f;
        current_x = engine::lerp(current_x, target_x, lerp_time);
        transform().set_local_euler_angles({0.0f, 0.0f, current_x});
        return;
    }
    lerp_time = 0.0f;
    target_x = target_x == swing ? -swing : swing;
}

}  // namespace game
