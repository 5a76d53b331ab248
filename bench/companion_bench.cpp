// The companion and 20 more of her kind following the moving avatar through the park: the
// game's frame (every component, the physics steps and the crowd) against the floor of the
// same run, the crowd's own update plus a bare Bullet step of as many capsules on the ground
// (ratio), and the crowd plus the park's own physics step (ratio_scene). Target: at most 1.5.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/game_session.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/bullet/bare_scene.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "game/companion/cs_behavior.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"

namespace {

using namespace engine;
using bench_clock = std::chrono::steady_clock;
using bare = physics_detail::bare_scene;

constexpr int extra_girls = 20;

// Brackets the physics world's step (order -100), so the time of the game's own physics step
// is known besides the bare one.
double physics_seconds = 0.0;
bench_clock::time_point step_started;
struct bracket_open : engine_system {
    int order() const override { return -101; }
    void physics_step(float) override { step_started = bench_clock::now(); }
};
struct bracket_close : engine_system {
    int order() const override { return -99; }
    void physics_step(float) override {
        physics_seconds += std::chrono::duration<double>(bench_clock::now() - step_started).count();
    }
};

void BM_CompanionsFollowingInThePark(benchmark::State& state) {
    bench::game_session game;
    if (!game.enter("scene_park")) {
        state.SkipWithError("the park did not load");
        return;
    }
    game::cs_main::player.gfref = 2;
    game::cs_main::player.mode = 0;
    // The default player has no partner, so she switched herself off on arrival.
    game::cs_main* m = game::cs_main::manager();
    object* her = m ? m->obj_chara.get() : nullptr;
    object* avatar = game.w->find("obj_player");
    if (!her || !avatar) {
        state.SkipWithError("the park has no companion or avatar");
        return;
    }
    her->set_active(true);
    if (auto* c = her->get<game::cs_chara>()) c->f_initialize_reset();
    if (auto* d = her->get<game::cs_behavior>()) d->f_navmesh_enable();
    nav_world& nav = game.w->system<nav_world>();
    const vec3 centre = avatar->transform().position();
    for (int i = 0; i < extra_girls; ++i) {
        const float a = 6.2832f * static_cast<float>(i) / extra_girls;
        const nav_hit at =
            nav.sample_position(centre + vec3(std::cos(a), 0, std::sin(a)) * 8.0f, 4.0f);
        game.w->instantiate(*her, at.found ? at.position : centre, her->transform().rotation());
    }
    game.frames(60);
    game.w->system<bracket_open>();
    game.w->system<bracket_close>();
    physics_seconds = 0.0;

    bare floor_scene;
    floor_scene.add_static(bare::box, vec3(0.0f, -20.0f, 0.0f), 40.0f, false);
    for (int i = 0; i <= extra_girls; ++i)
        floor_scene.add_body(bare::capsule, vec3(static_cast<float>(i) * 1.5f, 0.8f, 0.0f), 0.8f,
                             50.0f);

    double frame = 0.0, crowd = 0.0, bullet = 0.0;
    int step = 0;
    for (auto _ : state) {
        // The avatar walks a wide circle, so the girls keep following.
        const float t = static_cast<float>(step++) * 0.004f;
        avatar->transform().set_position(centre + vec3(std::cos(t), 0, std::sin(t)) * 10.0f);
        const auto t0 = bench_clock::now();
        game.loop->frame(0.02f);  // one physics step, as the floor's one Bullet step
        const auto t1 = bench_clock::now();
        floor_scene.step(0.02f);
        const auto t2 = bench_clock::now();
        frame += std::chrono::duration<double>(t1 - t0).count();
        bullet += std::chrono::duration<double>(t2 - t1).count();
        crowd += nav.last_crowd_seconds();
    }
    const double n = static_cast<double>(state.iterations());
    int agents = 0;
    for (auto* a : game.w->find_components<nav_agent>())
        if (a->enabled()) ++agents;
    state.counters["frame_us"] = frame / n * 1e6;
    state.counters["crowd_us"] = crowd / n * 1e6;
    state.counters["bullet_us"] = bullet / n * 1e6;
    state.counters["agents_on"] = agents;
    state.counters["physics_us"] = physics_seconds / n * 1e6;
    const double floor = crowd + bullet;
    state.counters["ratio"] = floor > 0.0 ? frame / floor : 0.0;
    // Against the park's own physics step in place of the bare one: the whole scene's bodies.
    const double scene_floor = crowd + physics_seconds;
    state.counters["ratio_scene"] = scene_floor > 0.0 ? frame / scene_floor : 0.0;
}
BENCHMARK(BM_CompanionsFollowingInThePark)->Unit(benchmark::kMicrosecond)->Iterations(1500);

}  // namespace

BENCHMARK_MAIN();
