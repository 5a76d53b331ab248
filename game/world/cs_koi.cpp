/*
 * Moves a koi by force and turns it by hand, with swim_target as the link between them. The f_swim
 * routine sets or clears the target, on_fixed_update pushes towards it and clears it on arrival,
 * and on_update turns the fish while a target is set. Animation triggers go out as the fish
 * changes between resting and swimming.
 */
#include "game/world/cs_koi.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/lookup.h"

namespace game {

namespace {
constexpr float arrive = 0.3f;  // units
constexpr float swim_force = 5.0f;
constexpr float turn_rate = 0.75f;  // per second
constexpr float shore = 1.0f;       // units kept from the pond's edge
bool no_target(const engine::vec3& v) { return v == engine::vec3(0.0f); }
}  // namespace

void cs_koi::on_start() {
    anim_ = engine::ref<engine::animator>(owner().get<engine::animator>());
    rb_ = engine::ref<engine::rigidbody>(owner().get<engine::rigidbody>());
    start_routine(f_swim());
}

// The state's tag is tested first, so a fish already swimming can get a new target without a
// second start trigger.
void cs_koi::trigger_if(const char* tag, const char* trigger) {
    engine::animator* a = anim_.get();
    if (a && a->current_state(0).is_tag(tag)) a->set_trigger(trigger);
}

engine::routine cs_koi::f_swim() {
    for (;;) {
        // The upper bound is exclusive: the wait is 5 or 6 seconds, and the draw below is an even
        // chance.
        co_await engine::wait_seconds(static_cast<float>(engine::random::range(5, 7)));
        if (engine::random::range(0, 2) == 1) {
            swim_target = engine::vec3(0.0f);
            trigger_if("tag_move", "swim_idle");
            continue;
        }
        const auto* pond = engine::component_on<engine::collider>(swim_bounds);
        if (!pond) continue;
        const engine::bounds b = pond->bounds();
        // A pond spanning x from -5 to 5 gives targets from -4 to 4. The fish's own height is
        // kept, so the target lies level with it.
        swim_target = {engine::random::range(b.min().x + shore, b.max().x - shore),
                       transform().position().y,
                       engine::random::range(b.min().z + shore, b.max().z - shore)};
        trigger_if("tag_idle", "idle_swim");
    }
}

void cs_koi::on_fixed_update() {
    if (no_target(swim_target)) return;
    const engine::vec3 to = swim_target - transform().position();
    if (glm::length(to) > arrive) {
        // The direction is normalised, so the push is equally strong at any distance.
        if (auto* rb = rb_.get()) rb->add_force(glm::normalize(to) * swim_force);
        return;
    }
    swim_target = engine::vec3(0.0f);
    trigger_if("tag_move", "swim_idle");
}

void cs_koi::on_update() {
    if (no_target(swim_target)) return;
    const engine::vec3 to = swim_target - transform().position();
    // A zero-length vector cannot be normalised, so the turn is skipped when the fish is on its
    // target.
    if (glm::length(to) < 1e-6f) return;
    const engine::quat look = glm::quatLookAtLH(glm::normalize(to), engine::vec3(0, 1, 0));
    engine::quat q =
        glm::normalize(glm::lerp(transform().rotation(), look, engine::time::delta() * turn_rate));
    const engine::vec3 f = q * engine::vec3(0.0f, 0.0f, 1.0f);
    // Only the heading is kept, which leaves the fish level: facing +z gives 0 degrees, +x gives
    // 90.
    transform().set_rotation(engine::euler(0.0f, std::atan2(f.x, f.z) * engine::rad2deg, 0.0f));
}

}  // namespace game
