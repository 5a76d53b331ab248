// Thirty townspeople walking their waypoint loops in the school, with the avatar and the
// companion, against the work inside the frame that the engine's libraries do for the same
// agents and bodies: the crowd update and the physics steps. The ratio is the whole frame over
// that floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/game_session.h"
#include "engine/nav/nav_world.h"
#include "game/town/cs_npc.h"

namespace {

using namespace engine;
using bench_clock = std::chrono::steady_clock;

constexpr int walkers = 30;

struct stopwatch {
    bench_clock::time_point started;
    double physics = 0.0;
};
stopwatch watch;

// Bracket the physics world (order -100) in each physics step.
struct bracket_open : engine_system {
    int order() const override { return -101; }
    void physics_step(float) override { watch.started = bench_clock::now(); }
};
struct bracket_close : engine_system {
    int order() const override { return -99; }
    void physics_step(float) override {
        watch.physics += std::chrono::duration<double>(bench_clock::now() - watch.started).count();
    }
};

// Six loops of four waypoints round the yard, five walkers on each.
std::string town_text() {
    std::string roots;
    for (int loop = 0; loop < 6; ++loop) {
        const float x = -10.0f + 4.0f * static_cast<float>(loop);
        auto wp = [&](int i, float dx, float dz) {
            return R"({"name": "wp_)" + std::to_string(i) + R"(", "position": [)" +
                   std::to_string(x + dx) + ", 0, " + std::to_string(dz) + "]}";
        };
        if (!roots.empty()) roots += ",";
        roots += R"({"name": "loop)" + std::to_string(loop) +
                 R"(", "children": [{"name": "all_wp", "children": [)" + wp(0, 0, -4) + "," +
                 wp(1, 2, -4) + "," + wp(2, 2, 4) + "," + wp(3, 0, 4) + "]}]}";
        for (int k = 0; k < walkers / 6; ++k)
            roots += R"(, {"template": "templates/chars/npc_town", "name": "npc_walker",
                "position": [)" +
                     std::to_string(x) + ", 0, " + std::to_string(-3.0f + 1.5f * k) +
                     R"(], "override": [{"path": "", "type": "cs_npc", "behavior": "route",
                "obj_wp": "loop)" +
                     std::to_string(loop) + R"("}]})";
    }
    return R"({"objects": [)" + roots + "]}";
}

void BM_TownFrame(benchmark::State& state) {
    bench::game_session game;
    if (!game.enter("scene_school")) {
        state.SkipWithError("the school did not load");
        return;
    }
    std::vector<object*> made;
    scene_file::load_text(*game.w, town_text(), "town", made);
    game.w->adopt(made);
    game.w->system<bracket_open>();
    game.w->system<bracket_close>();
    nav_world& nav = game.w->system<nav_world>();
    game.frames(120);  // all walking
    int walking = 0;
    for (const game::cs_npc* n : game.w->find_components<game::cs_npc>())
        walking += n->sub_behavior == "walk" || n->sub_behavior == "rotate" ? 1 : 0;
    watch = stopwatch{};
    double frame = 0.0, crowd = 0.0;
    for (auto _ : state) {
        const auto t0 = bench_clock::now();
        game.loop->frame(bench::game_session::frame_delta);
        frame += std::chrono::duration<double>(bench_clock::now() - t0).count();
        crowd += nav.last_crowd_seconds();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["walkers"] = walking;
    state.counters["frame_us"] = frame / n * 1e6;
    state.counters["physics_us"] = watch.physics / n * 1e6;
    state.counters["crowd_us"] = crowd / n * 1e6;
    const double floor = watch.physics + crowd;
    state.counters["ratio"] = floor > 0.0 ? frame / floor : 0.0;
}
BENCHMARK(BM_TownFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
