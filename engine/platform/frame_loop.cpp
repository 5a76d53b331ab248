#include "engine/platform/frame_loop.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/resource/resources.h"
#include "engine/routine/routine.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
// Index loop: a hook may bring up another system.
template <class F>
void each_system(world& w, F&& f) {
    for (std::size_t i = 0; i < w.systems().size(); ++i) f(*w.systems()[i]);
}
}  // namespace

void frame_loop::frame(float delta, double real_delta) {
    auto& clock = time::detail::state();
    auto& routines = world_.routines();

    // 1. Input and time.
    delta = std::clamp(delta, 0.0f, max_delta);
    ++clock.frame_count;
    clock.unscaled_delta = delta;
    clock.delta = delta * clock.time_scale;
    clock.time += clock.delta;
    clock.unscaled_time += delta;
    clock.realtime += real_delta;
    input::begin_frame(delta);
    each_system(world_, [&](engine_system& s) { s.poll_input(); });
    resources::poll_async(clock.frame_count);

    // 2. Physics steps: fixed_update, step routines, simulation and contacts, per step.
    physics_steps();

    // 3. and 4. The frame's updates and the routines waiting for a frame or for seconds.
    world_.run_update();
    routines.resume_frame(clock.frame_count, clock.time, clock.realtime);
    each_system(world_, [&](engine_system& s) { s.after_update(clock.delta); });

    // 5. and 6. Animation, then the work that corrects poses after it.
    each_system(world_, [&](engine_system& s) { s.animate(clock.delta); });
    world_.run_late_update();

    // 7. Rendering.
    each_system(world_, [&](engine_system& s) { s.render(); });

    // 8. and 9. End of frame, then freeing what was destroyed (and a requested scene load).
    routines.resume_end_of_frame(clock.frame_count);
    each_system(world_, [&](engine_system& s) { s.end_of_frame(); });
    world_.finish_frame();
}

void frame_loop::physics_steps() {
    auto& clock = time::detail::state();
    auto& routines = world_.routines();
    // Steps catch the fixed clock up with game time; a long frame gives several, capped so
    // that a stall never snowballs.
    constexpr int max_steps = 17;
    int steps = 0;
    while (clock.fixed_time + clock.fixed_delta <= clock.time + 1e-7) {
        if (++steps > max_steps) {
            clock.fixed_time = clock.time;
            break;
        }
        clock.fixed_time += clock.fixed_delta;
        clock.in_fixed_step = true;
        ++routines.current_step;
        world_.run_fixed_update();
        routines.resume_fixed_step(routines.current_step);
        each_system(world_, [&](engine_system& s) { s.physics_step(clock.fixed_delta); });
        clock.in_fixed_step = false;
    }
}

}  // namespace engine
