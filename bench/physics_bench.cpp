// The physics layer against the same worlds driven by bare Bullet calls.
//   Step: 500 dynamic bodies (spheres, boxes, capsules) falling onto a mesh floor among 50
//   static triggers, 10 s of 0.02 s steps. Target: our cost per step at most 1.25 x bare.
//   Overlap: overlap_sphere among 2,000 static colliders. Target: at most 1.5 x the floor:
//   Bullet's broadphase box test plus the same exact sphere and box tests, done bare (a
//   full contact test, also reported, is a slower path and no floor).
// Each benchmark times both sides in the same run and reports the ratio as a counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/bullet/bare_scene.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/world.h"

namespace {

using namespace engine;
using bare = physics_detail::bare_scene;
using clock_type = std::chrono::steady_clock;

// Builds each scene twice, once from the engine's objects and components and once through
// bare_scene, and times the same work on both. The position functions depend on the index alone,
// so both sides get identical layouts without sharing any state. The step benchmark makes fresh
// scenes for every iteration; the overlap benchmark fills one pair and queries it repeatedly.
// Seconds are summed by hand around the measured loops, so the counters, not the library's own
// time column, hold the comparison.
constexpr int body_count = 500;
constexpr int trigger_count = 50;
constexpr int step_count = 500;  // 10 s
constexpr float dt = 0.02f;
constexpr int query_collider_count = 2000;

// Returns a flat square of 20 x 20 cells centred on the origin, from -20 m to 20 m, as a plain
// list of corners: two triangles a cell, 800 triangles and 2400 points in all.
std::vector<vec3> floor_triangles() {
    std::vector<vec3> t;
    constexpr int cells = 20;
    constexpr float size = 2.0f;  // metres per cell
    const float o = -cells * size * 0.5f;
    for (int x = 0; x < cells; ++x)
        for (int z = 0; z < cells; ++z) {
            const vec3 a(o + x * size, 0, o + z * size), b(a.x, 0, a.z + size),
                c(a.x + size, 0, a.z + size), d(a.x + size, 0, a.z);
            // Both triangles are wound so that their normals point up, towards the falling bodies;
            // (b - a) x (c - a) has a positive y. Keep this order if the corners change.
            t.insert(t.end(), {a, b, c, a, c, d});
        }
    return t;
}

// Five layers of 10 x 10 bodies, 1.5 m apart. Body 237 is column 7, row 3, layer 2, so it starts
// at (3.5, 4.0, -2.5). Bodies are at most 0.8 m across, so none overlap at the start.
vec3 body_position(int i) {
    return vec3((i % 10) * 1.5f - 7.0f, 1.0f + (i / 100) * 1.5f, ((i / 10) % 10) * 1.5f - 7.0f);
}

// Ten columns by five rows. The 2 m boxes reach from y = -0.5 to 1.5, so bodies resting on the
// floor can lie inside them.
vec3 trigger_position(int i) {
    return vec3((i % 10) * 3.0f - 14.0f, 0.5f, (i / 10) * 6.0f - 12.0f);
}

// Our layer: the scene as objects and components.
struct layer_scene {
    world w;
    // Must stay declared after w: members are initialised in declaration order, and this one is
    // taken from the world.
    physics_world& physics = w.system<physics_world>();
    object* first_body = nullptr;
    layer_scene() {
        w.create("floor").add<mesh_collider>().set_triangles(floor_triangles());
        for (int i = 0; i < trigger_count; ++i) {
            object& o = w.create("trigger");
            o.transform().set_position(trigger_position(i));
            auto& b = o.add<box_collider>();
            b.size = vec3(2.0f);
            b.is_trigger = true;
        }
        for (int i = 0; i < body_count; ++i) {
            object& o = w.create("body");
            if (!first_body) first_body = &o;
            o.transform().set_position(body_position(i));
            switch (i % 3) {
                case 0:
                    o.add<sphere_collider>().radius = 0.4f;
                    break;
                case 1:
                    o.add<box_collider>().size = vec3(0.8f);
                    break;
                default: {
                    auto& c = o.add<capsule_collider>();
                    c.radius = 0.2f;
                    c.height = 0.8f;
                }
            }
            o.add<rigidbody>();
        }
    }
};

struct bare_step_scene {
    bare b;
    bare_step_scene() {
        b.add_mesh(floor_triangles());
        for (int i = 0; i < trigger_count; ++i)
            b.add_static(bare::box, trigger_position(i), 2.0f, true);
        // The cast relies on shape_kind being numbered in the order of layer_scene's switch:
        // sphere, box, capsule. The 0.8 is the full extent, matching the sphere's radius of 0.4
        // and the box's side of 0.8.
        for (int i = 0; i < body_count; ++i)
            b.add_body(static_cast<bare::shape_kind>(i % 3), body_position(i), 0.8f, 1.0f);
    }
};

double seconds(clock_type::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_StepLayerVersusBare(benchmark::State& state) {
    log::set_console(false);
    double ours = 0.0, theirs = 0.0;
    for (auto _ : state) {
        {
            // Each side lives in its own block, so the layer's scene is destroyed before the bare
            // one is built. Construction and destruction both fall outside the clock.
            auto s = std::make_unique<layer_scene>();
            const auto t0 = clock_type::now();
            for (int i = 0; i < step_count; ++i) s->physics.physics_step(dt);
            ours += seconds(clock_type::now() - t0);
            // Body 0 is the probe on both sides. A centre below y = 0 is under the floor plane,
            // and such a run would be timing bodies in free fall.
            if (s->first_body->transform().position().y < 0.0f)
                state.SkipWithError("a body fell through the floor");
        }
        {
            auto s = std::make_unique<bare_step_scene>();
            const auto t0 = clock_type::now();
            for (int i = 0; i < step_count; ++i) s->b.step(dt);
            theirs += seconds(clock_type::now() - t0);
            if (s->b.body_position(0).y < 0.0f) state.SkipWithError("a bare body fell through");
        }
    }
    const double steps = static_cast<double>(state.iterations()) * step_count;
    state.counters["layer_us_per_step"] = ours / steps * 1e6;
    state.counters["bare_us_per_step"] = theirs / steps * 1e6;
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_StepLayerVersusBare)->Unit(benchmark::kMillisecond)->Iterations(3);

// Collider 1234 is column 14, level 1, slice 6, which puts it at (28, 2, 12).
vec3 query_collider_position(int i) {
    // A loose 3D grid, 20 x 10 x 10, two metres apart.
    return vec3((i % 20) * 2.0f, ((i / 20) % 10) * 2.0f, (i / 200) * 2.0f);
}

// Point 10 is (32.3, 12.7, 14.5): 70 % 38, 30 % 18 and 50 % 18 plus the fractions. Lattice
// coordinates are even whole numbers, so no point meets a collider's centre. The walk repeats
// after 342 points.
vec3 query_point(int i) {
    // A fixed walk through the grid, off the lattice points.
    return vec3(static_cast<float>((i * 7) % 38) + 0.3f, static_cast<float>((i * 3) % 18) + 0.7f,
                static_cast<float>((i * 5) % 18) + 0.5f);
}

constexpr float query_radius = 1.5f;
constexpr int query_count = 4096;

void BM_OverlapLayerVersusBare(benchmark::State& state) {
    log::set_console(false);
    world w;
    physics_world& physics = w.system<physics_world>();
    bare b;
    for (int i = 0; i < query_collider_count; ++i) {
        object& o = w.create("c");
        o.transform().set_position(query_collider_position(i));
        if (i % 2 == 0) {
            o.add<sphere_collider>().radius = 0.6f;
            b.add_static(bare::sphere, query_collider_position(i), 1.2f, false);
        } else {
            o.add<box_collider>().size = vec3(1.2f);
            b.add_static(bare::box, query_collider_position(i), 1.2f, false);
        }
    }
    // Both worlds take one step before the timing, so work done on a first step is not charged to
    // the queries.
    physics.physics_step(dt);
    b.step(dt);
    std::vector<collider*> out;
    double ours = 0.0, floor = 0.0, contact = 0.0;
    std::size_t found_ours = 0, found_floor = 0, found_contact = 0;
    for (auto _ : state) {
        // The three passes ask the same 4096 points one after another, each under its own clock.
        // Summing the hits also gives the results a use.
        auto t0 = clock_type::now();
        for (int i = 0; i < query_count; ++i)
            found_ours += physics.overlap_sphere(query_point(i), query_radius, out);
        ours += seconds(clock_type::now() - t0);
        t0 = clock_type::now();
        for (int i = 0; i < query_count; ++i)
            found_floor += b.overlap_sphere_broadphase(query_point(i), query_radius);
        floor += seconds(clock_type::now() - t0);
        t0 = clock_type::now();
        for (int i = 0; i < query_count; ++i)
            found_contact += b.overlap_sphere(query_point(i), query_radius);
        contact += seconds(clock_type::now() - t0);
    }
    // Averages are per query: 4.096 ms for one pass of 4096 queries gives 1000 ns.
    const double queries = static_cast<double>(state.iterations()) * query_count;
    state.counters["layer_ns_per_query"] = ours / queries * 1e9;
    state.counters["floor_ns_per_query"] = floor / queries * 1e9;
    state.counters["contact_test_ns_per_query"] = contact / queries * 1e9;
    state.counters["ratio"] = ours / floor;
    state.counters["hits_per_query"] = static_cast<double>(found_ours) / queries;
    // Hit totals must agree on all three sides, or the times would compare unequal work.
    if (found_ours != found_floor || found_ours != found_contact)
        state.SkipWithError("the sides found different colliders");
}
BENCHMARK(BM_OverlapLayerVersusBare)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
