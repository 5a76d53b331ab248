#include "game/minigames/cs_petals.h"

#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace game {

namespace {
constexpr float turn_rate = 0.5f * 50.0f;  // degrees per second about the own z axis
constexpr float linger = 30.0f;            // seconds the still petals outlive the kiss
}  // namespace

void cs_petals::on_awake() {
    if (owner().name == "pf_petals1") petals_rotate = false;
}

void cs_petals::on_update() {
    if (petals_rotate)
        owner().transform().rotate(engine::vec3(0.0f, 0.0f, engine::time::delta() * turn_rate));
}

void cs_petals::f_disable() {
    if (auto* ps = owner().get<engine::particle_system>()) ps->looping = false;
    if (owner().name == "pf_petals1") {
        owner().set_parent(nullptr);
        start_routine(f_destroy());
    }
}

engine::routine cs_petals::f_destroy() {
    co_await engine::wait_seconds{linger};
    world().destroy(&owner());
}

}  // namespace game
