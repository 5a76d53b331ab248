// The whole game frame headless in the apartment of the sample content (the avatar standing,
// the companion, the interface), against the work inside it that the engine's libraries do:
// the physics steps and the crowd update (the floor). The interface's share is reported too.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/game_session.h"
#include "engine/nav/nav_world.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;
using bench_clock = std::chrono::steady_clock;

// Two systems that bracket the ones of order -100 (the physics world and the interface) in
// each frame place, so the time spent in their steps and in the interface's input is known.
struct stopwatch {
    bench_clock::time_point started;
    double physics = 0.0, ui = 0.0;
    bool every_frame_layout = false;  // the interface laid out whether or not it changed
};
stopwatch watch;

struct bracket_open : engine_system {
    int order() const override { return -101; }
    void poll_input() override {
        watch.started = bench_clock::now();
        if (watch.every_frame_layout) world::current().system<ui_system>().layout();
    }
    void physics_step(float) override { watch.started = bench_clock::now(); }
};
struct bracket_close : engine_system {
    int order() const override { return -99; }
    void poll_input() override { watch.ui += since(); }
    void physics_step(float) override { watch.physics += since(); }
    static double since() {
        return std::chrono::duration<double>(bench_clock::now() - watch.started).count();
    }
};

void BM_ApartmentFrame(benchmark::State& state) {
    bench::game_session game;
    if (!game.enter("scene_apart")) {
        state.SkipWithError("the apartment did not load");
        return;
    }
    game.w->system<bracket_open>();
    game.w->system<bracket_close>();
    nav_world& nav = game.w->system<nav_world>();
    game.frames(60);  // settled
    watch = stopwatch{};
    watch.every_frame_layout = state.range(0) != 0;
    double frame = 0.0, crowd = 0.0;
    for (auto _ : state) {
        const auto t0 = bench_clock::now();
        game.loop->frame(bench::game_session::frame_delta);
        frame += std::chrono::duration<double>(bench_clock::now() - t0).count();
        crowd += nav.last_crowd_seconds();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_us"] = frame / n * 1e6;
    state.counters["physics_us"] = watch.physics / n * 1e6;
    state.counters["crowd_us"] = crowd / n * 1e6;
    state.counters["ui_input_us"] = watch.ui / n * 1e6;
    const double floor = watch.physics + crowd;
    state.counters["ratio"] = floor > 0.0 ? frame / floor : 0.0;
}
// Arg 1 lays the interface out every frame as well, for the cost of doing so.
BENCHMARK(BM_ApartmentFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
