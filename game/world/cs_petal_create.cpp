/*
 * Drops petals around itself at random intervals while the player is near. on_start begins the
 * endless f_create loop, which leaves the decision to f_drop on each turn. New petals become
 * children of this object, and that child count is what limits the next drops.
 */
#include "game/world/cs_petal_create.h"

#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

namespace game {

namespace {
constexpr float reach = 75.0f;             // units from the player
// Tested with a greater-than, so 34 children still allow a drop, which makes 35.
constexpr std::size_t most_children = 34;  // room for one more
constexpr int petal_layer = 13;
}  // namespace

void cs_petal_create::on_start() {
    obj_player = engine::ref<engine::object>(world().find("obj_player"));
    // The loop starts only if the player exists by now; the lookup in f_drop serves a reference
    // that has since become empty.
    if (obj_player) start_routine(f_create());
}

engine::routine cs_petal_create::f_create() {
    for (;;) {
        co_await engine::wait_seconds(static_cast<float>(engine::random::range(3, 7)));
        f_drop();
    }
}

void cs_petal_create::f_drop() {
    if (!obj_player) obj_player = engine::ref<engine::object>(world().find("obj_player"));
    const engine::object* player = obj_player.get();
    const engine::object* tpl = pf_petal.get();
    if (!player || !tpl) return;
    const engine::transform& t = transform();
    if (glm::distance(player->transform().position(), t.position()) > reach ||
        owner().child_count() > most_children)
        return;
    const float spread = kind == 1 ? 5.0f : 3.0f;
    // Offsets follow the emitter's own axes, so turning it turns the area too: 10 by 10 units for
    // kind 1, otherwise 6 by 6.
    const engine::vec3 at = t.position() + t.right() * engine::random::range(-spread, spread) +
                            t.forward() * engine::random::range(-spread, spread);
    engine::object* petal = world().instantiate(*tpl, at, t.rotation());
    if (!petal) return;
    if (auto* rb = petal->get<engine::rigidbody>()) {
        rb->add_force(t.forward() * engine::random::range(-2.0f, 2.0f));
        rb->add_force(t.right() * engine::random::range(-2.0f, 2.0f));
        rb->add_torque(t.up() * engine::random::range(-5.0f, 5.0f));
        rb->add_torque(t.right() * engine::random::range(-5.0f, 5.0f));
    }
    const float size = static_cast<float>(kind == 1 ? engine::random::range(100, 175)
                                                    : engine::random::range(50, 75));
    petal->transform().set_local_scale(engine::vec3(size));
    petal->set_layer(petal_layer);
    // Makes the petal count towards most_children at the next drop.
    petal->set_parent(&owner(), true);
}

}  // namespace game
