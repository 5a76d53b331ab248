/*
 * Scaled by frame time, a rot_speed of 1 turns 50 degrees a second.
 */
#include "game/world/cs_base.h"

#include "engine/core/time.h"

namespace game {

void cs_base::on_update() {
    rot_y += rot_speed * engine::time::delta() * 50.0f;
    transform().set_local_euler_angles({0.0f, rot_y, 0.0f});
}

}  // namespace game
