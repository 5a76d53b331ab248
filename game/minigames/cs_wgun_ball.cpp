/*
 * on_start launches f_destroy, which sleeps for the lifetime and then destroys the object the
 * component sits on.
 */
#include "game/minigames/cs_wgun_ball.h"

#include "engine/scene/world.h"

namespace game {

namespace {
constexpr float lifetime = 1.5f;  // seconds
}

void cs_wgun_ball::on_start() { start_routine(f_destroy()); }

engine::routine cs_wgun_ball::f_destroy() {
    co_await engine::wait_seconds(lifetime);
    world().destroy(&owner());
}

}  // namespace game
