/*
 * Switches a lamp by the player's distance, polled from a routine. light_on mirrors the light's
 * state, so the component is touched only on a change.
 */
#include "game/world/cs_light.h"

#include "engine/render/light.h"
#include "engine/scene/world.h"

namespace game {

namespace {
constexpr float check_seconds = 2.0f;
}

void cs_light::on_start() {
    // The light is forced off to agree with light_on; otherwise a lamp lit in the scene would stay
    // lit until the player came and went.
    if (auto* l = owner().get<engine::light>()) l->set_enabled(false);
    light_on = false;
    obj_player = engine::ref<engine::object>(world().find("obj_player"));
    start_routine(f_light_update());
}

void cs_light::f_check_light() {
    const engine::object* player = obj_player.get();
    if (!player) {
        // A player found here is first measured at the next check.
        obj_player = engine::ref<engine::object>(world().find("obj_player"));
        return;
    }
    const float d = glm::distance(transform().position(), player->transform().position());
    bool on = light_on;
    // At exactly light_dist neither test holds, and the lamp stays as it is.
    if (light_on && d > light_dist) on = false;
    if (!light_on && d < light_dist) on = true;
    if (on == light_on) return;
    light_on = on;
    if (auto* l = owner().get<engine::light>()) l->set_enabled(on);
}

engine::routine cs_light::f_light_update() {
    for (;;) {
        co_await engine::wait_seconds(check_seconds);
        f_check_light();
    }
}

}  // namespace game
