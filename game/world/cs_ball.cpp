/*
 * Each physics step, a ball slower than 0.05 units per second loses its spin along with its
 * remaining velocity.
 */
#include "game/world/cs_ball.h"

#include "engine/physics/rigidbody.h"

namespace game {

namespace {
constexpr float rest_below = 0.05f;  // units per second
}

void cs_ball::on_fixed_update() {
    auto* rb = owner().get<engine::rigidbody>();
    if (!rb || glm::length(rb->velocity()) >= rest_below) return;
    rb->set_velocity(engine::vec3(0.0f));
    rb->set_angular_velocity(engine::vec3(0.0f));
}

}  // namespace game
