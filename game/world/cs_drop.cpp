/*
 * Decides by chance, once per start, whether a find appears. A shell group is settled at once,
 * while any other kind waits in a routine first; both ask finds_left before showing anything.
 */
#include "game/world/cs_drop.h"

#include <algorithm>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "game/core/cs_main.h"

namespace game {

namespace {
constexpr int daily_finds = 4;  // counted pickups today up to which finds still show

bool finds_left() { return cs_main::player.limits[0] <= daily_finds; }
}  // namespace

void cs_drop::on_start() {
    if (kind == "shell")
        f_shells();
    else
        start_routine(f_drop_later());
}

void cs_drop::f_shells() {
    const std::vector<engine::object*> shells = owner().children();
    for (engine::object* s : shells) s->set_active(false);
    if (shells.empty()) return;
    // The upper bound is exclusive, so the index stays inside the list; the empty group has
    // already returned.
    engine::object* pick = shells[engine::random::range(0, static_cast<int>(shells.size()))];
    if (finds_left() && engine::random::range(0, 2) == 0) pick->set_active(true);
}

engine::routine cs_drop::f_drop_later() {
    co_await engine::wait_seconds(static_cast<float>(engine::random::range(5, 30)));
    // The day's count is read after the wait, so pickups made meanwhile still matter. A chance of
    // 0 or less acts as 1, which always falls.
    if (!finds_left() || engine::random::range(0, std::max(chance, 1)) != 0) co_return;
    auto* body = owner().get<engine::rigidbody>();
    if (!body) co_return;
    if (auto* shown = owner().get<engine::renderer>()) shown->set_enabled(true);
    body->is_kinematic = false;
}

}  // namespace game
