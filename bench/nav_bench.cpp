// Navigation costs: a crowd of walkers on a 100 x 100 m mesh with walls and carving
// obstacles (our layer's frame against the crowd update inside it), and the build of a
// town-sized nav mesh.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_world.h"
#include "engine/register_engine.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"

namespace {

using namespace engine;
using bench_clock = std::chrono::steady_clock;

// Times navigation on two worlds laid out from fixed random seeds. One sends 50 walkers on errands
// across a walled field and adds up, frame by frame, the seconds nav_world reports for its update
// and for the crowd. The other rebuilds a town's mesh on every iteration. Both need the engine
// types registered first, and the field must be rebuilt before the walkers are placed, because
// their starts are sampled from the finished mesh.
void quiet() {
    static bool done = false;
    if (done) return;
    done = true;
    log::set_console(false);
    register_engine_types(type_registry::global());
}

nav_surface& surface(world& w, const char* name, const vec3& at, const char* shape,
                     const vec3& size, bool walkable) {
    object& o = w.create(name);
    o.transform().set_position(at);
    auto& s = o.add<nav_surface>();
    s.shape = shape;
    s.size = size;
    s.walkable = walkable;
    return s;
}

// Stays within 48 m of the centre on both axes, 2 m short of the field's 50 m half-width.
vec3 random_spot() {
    return vec3(random::range(-48.0f, 48.0f), 0.0f, random::range(-48.0f, 48.0f));
}

// 100 x 100 m of ground with 24 walls and 12 carving obstacles.
void build_field(world& w) {
    surface(w, "ground", vec3(0.0f), "plane", vec3(100.0f, 0.0f, 100.0f), true);
    for (int i = 0; i < 24; ++i) {
        const bool along_x = i % 2 == 0;
        const vec3 size = along_x ? vec3(random::range(4.0f, 12.0f), 2.0f, 0.4f)
                                  : vec3(0.4f, 2.0f, random::range(4.0f, 12.0f));
        // Raised by 1 m, half the wall's height, so that the box stands on the ground rather than
        // sinking to its middle.
        surface(w, "wall", random_spot() + vec3(0.0f, 1.0f, 0.0f), "box", size, false);
    }
    for (int i = 0; i < 12; ++i) {
        object& o = w.create("obstacle");
        o.transform().set_position(random_spot() + vec3(0.0f, 1.0f, 0.0f));
        auto& ob = o.add<nav_obstacle>();
        ob.shape = i % 2 ? "cylinder" : "box";
        // Size and radius are both filled in whichever shape was picked; a radius of 1 m makes the
        // cylinder as wide as the 2 m box.
        ob.size = vec3(2.0f, 2.0f, 2.0f);
        ob.radius = 1.0f;
    }
}

void BM_crowd_frame(benchmark::State& state) {
    quiet();
    world w;
    random::seed(7);
    build_field(w);
    nav_world& nav = w.system<nav_world>();
    nav.rebuild(nav_build_settings{});
    std::vector<nav_agent*> agents;
    for (int i = 0; i < 50; ++i) {
        object& o = w.create("walker");
        vec3 at = random_spot();
        // A random spot can fall inside a wall, so the walker starts at the mesh point found
        // within 5 m. With no hit it keeps the raw spot.
        const nav_hit hit = nav.sample_position(at, 5.0f);
        o.transform().set_position(hit.found ? hit.position : at);
        auto& a = o.add<nav_agent>();
        a.radius = 0.4f;
        a.set_destination(random_spot());
        agents.push_back(&a);
    }
    constexpr float dt = 1.0f / 60.0f;
    double layer = 0.0, crowd = 0.0, planning = 0.0;
    for (auto _ : state) {
        const auto t0 = bench_clock::now();
        // New errands for those who are done are part of the layer's frame.
        for (nav_agent* a : agents)
            if (!a->has_path() || a->remaining_distance() < 0.5f) a->set_destination(random_spot());
        // Errands are timed apart because set_destination is called outside after_update; the
        // layer's frame is the sum of the two.
        const double errands = std::chrono::duration<double>(bench_clock::now() - t0).count();
        nav.after_update(dt);
        planning += errands;
        layer += errands + nav.last_update_seconds();
        crowd += nav.last_crowd_seconds();
    }
    // Totals in seconds become microseconds per frame: 0.6 s over 3000 frames gives 0.6 / 3000 *
    // 1e6 = 200.
    const double n = static_cast<double>(state.iterations());
    state.counters["layer_us"] = layer / n * 1e6;
    state.counters["crowd_us"] = crowd / n * 1e6;
    state.counters["errands_us"] = planning / n * 1e6;
    state.counters["ratio"] = crowd > 0.0 ? layer / crowd : 0.0;
    state.counters["build_ms"] = nav.last_build().build_ms;
}
BENCHMARK(BM_crowd_frame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// A 240 x 240 m town: streets, 160 houses, a raised square with ramps, a two-floor hall.
void BM_build_town(benchmark::State& state) {
    quiet();
    world w;
    random::seed(11);
    surface(w, "ground", vec3(0.0f), "plane", vec3(240.0f, 0.0f, 240.0f), true);
    for (int i = 0; i < 160; ++i) {
        // Sixteen columns by ten rows, 14 m apart: i = 17 is column 1, row 1, so x = z = -96.
        // Houses are at most 9 m wide, which leaves gaps of at least 5 m.
        const vec3 at(-110.0f + 14.0f * static_cast<float>(i % 16), 3.0f,
                      -110.0f + 14.0f * static_cast<float>(i / 16));
        surface(w, "house", at, "box",
                vec3(random::range(5.0f, 9.0f), 6.0f, random::range(5.0f, 9.0f)), false);
    }
    surface(w, "square", vec3(60.0f, 0.5f, 60.0f), "box", vec3(20.0f, 1.0f, 20.0f), true);
    for (int i = 0; i < 2; ++i) {
        object& o = w.create("hall_floor");
        // The floors lie at 3 m and 6 m over the same x and z, so the build meets stacked
        // surfaces.
        o.transform().set_position(vec3(-60.0f, 3.0f * static_cast<float>(i + 1), 60.0f));
        auto& s = o.add<nav_surface>();
        s.shape = "box";
        s.size = vec3(20.0f, 0.3f, 20.0f);
    }
    nav_world& nav = w.system<nav_world>();
    for (auto _ : state) benchmark::DoNotOptimize(nav.rebuild(nav_build_settings{}));
    state.counters["tiles"] = nav.last_build().tiles;
    state.counters["polygons"] = nav.last_build().polygons;
    state.counters["triangles"] = nav.last_build().triangles;
}
BENCHMARK(BM_build_town)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
