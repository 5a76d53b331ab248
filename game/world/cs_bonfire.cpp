/*
 * f_flicker picks a new offset every 0.1 to 0.3 seconds, and on_update eases pos_z towards it to
 * drive both place and strength.
 */
#include "game/world/cs_bonfire.h"

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace game {

void cs_bonfire::on_start() {
    light_comp = engine::ref<engine::light>(owner().get<engine::light>());
    pos_y = transform().local_position().y;
    start_routine(f_flicker());
}

engine::routine cs_bonfire::f_flicker() {
    for (;;) {
        co_await engine::wait_seconds(engine::random::range(0.1f, 0.3f));
        new_z = engine::random::range(-0.1f, 0.1f);
    }
}

void cs_bonfire::on_update() {
    pos_z = engine::lerp(pos_z, new_z, engine::time::delta() * 4.0f);
    transform().set_local_position({0.0f, pos_y, pos_z});
    // An offset of -0.1 gives an intensity of 1.5, and 0.1 gives 2.5.
    if (auto* l = light_comp.get()) l->intensity = pos_z * 5.0f + 2.0f;
}

}  // namespace game
