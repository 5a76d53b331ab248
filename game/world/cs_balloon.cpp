/*
 * A routine begun at start measures the distance to the string's end every two seconds, so the
 * balloon can overstep its leash between checks; without an end nothing moves.
 */
#include "game/world/cs_balloon.h"

#include "engine/core/math.h"

namespace game {

namespace {
constexpr float leash = 2.0f;  // units
}

void cs_balloon::f_check() {
    const engine::object* h = obj_handle.get();
    if (!h) return;
    const engine::vec3 at = h->transform().position();
    if (glm::distance(transform().position(), at) > leash)
        transform().set_position(at + engine::vec3(0.0f, 1.0f, 0.0f));
}

engine::routine cs_balloon::f_follow() {
    for (;;) {
        co_await engine::wait_seconds(2.0f);
        f_check();
    }
}

}  // namespace game
