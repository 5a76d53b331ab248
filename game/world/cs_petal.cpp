/*
 * Lets a passing mover kick a petal about and, if it is destructible, fades it out and destroys
 * it. on_start stores the material's colour, which the fade reuses for every frame. The kick and
 * f_settle share step: it is 1 from a kick until f_settle clears it three seconds later, so
 * further kicks in between are ignored. The fade runs independently of that.
 */
#include "game/world/cs_petal.h"

#include "engine/core/random.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"

namespace game {

namespace {
constexpr float fade_after = 120.0f;  // seconds
// From an alpha of 1 the fade takes about 100 frames, so its duration follows the frame rate.
constexpr float fade_step = 0.01f;    // per frame
constexpr float kick_from = 0.1f;     // units per second
constexpr int kicked_layer = 2;
constexpr int resting_layer = 13;

engine::material* own_material(engine::object& o) {
    auto* r = o.get<engine::renderer>();
    if (!r) return nullptr;
    auto& mats = r->materials();
    return mats.empty() ? nullptr : mats[0].get();
}
}  // namespace

void cs_petal::on_start() {
    if (const engine::material* m = own_material(owner())) col = m->color();
    if (destructible) start_routine(f_fade());
}

engine::routine cs_petal::f_fade() {
    co_await engine::wait_seconds(fade_after);
    for (;;) {
        co_await engine::end_of_frame();
        alpha -= fade_step;
        if (engine::material* m = own_material(owner())) {
            // Built from the stored colour each time, so only alpha differs between frames.
            engine::colour c = col;
            c.a = alpha;
            m->set_color(c);
        }
        if (alpha <= 0.0f) {
            world().destroy(&owner());
            co_return;
        }
    }
}

void cs_petal::on_trigger_enter(engine::collider& other) {
    if (step != 0) return;
    engine::object& mover = other.owner();
    const auto* agent = mover.get<engine::nav_agent>();
    if (mover.name != "obj_player" && !agent) return;
    const engine::rigidbody* mover_rb = other.attached_rigidbody();
    // An agent's own velocity wins over its body's. A player with neither counts as standing still
    // and fails the speed test below.
    const engine::vec3 v =
        agent ? agent->velocity() : (mover_rb ? mover_rb->velocity() : engine::vec3(0.0f));
    const float speed = glm::length(v);
    if (speed <= kick_from) return;
    step = 1;
    owner().set_layer(kicked_layer);
    if (auto* rb = owner().get<engine::rigidbody>()) {
        // Lift grows with speed: at speed 2 the upward force is between 2 and 4. The push along v
        // needs no such factor, as v already carries its length.
        rb->add_force(engine::vec3(0, 1, 0) * engine::random::range(1.0f, 2.0f) * speed);
        rb->add_force(v * engine::random::range(0.5f, 2.0f));
        rb->add_torque(transform().up() * engine::random::range(-3.0f, 3.0f));
        rb->add_torque(transform().right() * engine::random::range(-3.0f, 3.0f));
    }
    start_routine(f_settle());
}

engine::routine cs_petal::f_settle() {
    co_await engine::wait_seconds(3.0f);
    if (step != 1) co_return;
    step = 0;
    owner().set_layer(resting_layer);
}

}  // namespace game
