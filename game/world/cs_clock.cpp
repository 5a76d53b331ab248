/*
 * Sets both hands from the player's timecount at start and every ten seconds after. The count is
 * in hours with a decimal fraction, so the minute hand works in hundredths of an hour.
 */
#include "game/world/cs_clock.h"

#include <cmath>

#include "engine/core/math.h"
#include "game/core/cs_main.h"

namespace game {

namespace {
constexpr float hour_degrees = 30.0f;
constexpr float minute_degrees = 3.6f;  // per hundredth of an hour
constexpr float refresh_seconds = 10.0f;
}  // namespace

void cs_clock::on_start() {
    obj_arrow_hour = engine::ref<engine::object>(owner().find_child("obj_arrow_hour"));
    obj_arrow_minute = engine::ref<engine::object>(owner().find_child("obj_arrow_minute"));
    f_arrow_rotate();
    start_routine(f_arrow_update());
}

void cs_clock::f_arrow_rotate() {
    const float t = cs_main::player.timecount;
    const float whole = std::floor(t);
    const int h = static_cast<int>(whole);
    // Hours 13 to 23 become 1 to 11. Hours 0 and 12 stay as they are, and their 0 and 360 degrees
    // point the same way.
    current_hour = h > 12 ? h - 12 : h;
    // A count of 15.5 gives hour 3 at 90 degrees and 50 hundredths at 180.
    current_minute = static_cast<int>(std::floor((t - whole) * 100.0f));
    if (engine::object* a = obj_arrow_hour.get())
        a->transform().set_local_euler_angles(
            {0.0f, 0.0f, static_cast<float>(current_hour) * hour_degrees});
    if (engine::object* a = obj_arrow_minute.get())
        a->transform().set_local_euler_angles(
            {0.0f, 0.0f, static_cast<float>(current_minute) * minute_degrees});
}

engine::routine cs_clock::f_arrow_update() {
    for (;;) {
        co_await engine::wait_seconds(refresh_seconds);
        f_arrow_rotate();
    }
}

}  // namespace game
