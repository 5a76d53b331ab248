// Floating bodies against the same forces applied by bare Bullet calls.
//   40 bodies of 16 voxels (a box sliced 3 x 3 x 3 and welded to 16) float in the pool and
//   drift down the river while the Ferris wheel turns; 10 s of 0.02 s steps. Our side runs
//   the game's step (the components' physics step, the physics layer's step and the frame's
//   update, which turns the wheel); the bare side computes the same voxel forces and applies
//   them to bare Bullet bodies. Target: our cost per step at most 1.3 x bare.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/bullet/bare_scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"
#include "game/registry.h"
#include "game/world/buoyancy.h"
#include "game/world/cs_fw.h"

namespace {

using namespace engine;
using bare = physics_detail::bare_scene;
using clock_type = std::chrono::steady_clock;

constexpr int body_count = 40;
constexpr int step_count = 500;  // 10 s
constexpr int warm_up = 5;       // steps before timing: the bodies find the water
constexpr float dt = 0.02f;
constexpr float body_mass = 1.0f;
constexpr float density = 700.0f;

// Each half fills a grid of 5 along x by 4 along z, 1.6 apart, so no two bodies share a spot. Body
// 7 gets x = -12 + 2 * 1.6 = -8.8 and z = 1 * 1.6 - 2.4 = -0.8; body 27 gets the same cell in the
// river, x = 7.2. Both scenes take their starting points from here, which keeps the two runs
// comparable.
vec3 body_position(int i) {
    // Half in the pool (x below 0), half in the river.
    const float x = (i < body_count / 2 ? -12.0f : 4.0f) + static_cast<float>(i % 5) * 1.6f;
    return vec3(x, -0.1f, static_cast<float>((i / 5) % 4) * 1.6f - 2.4f);
}

// The box is 6 high and centred 3 below its object, so its top face lies at y = 0, the height the
// bare side passes to lift_share. With x at -8 and 8 the two volumes span -16 to 0 and 0 to 16 and
// meet at x = 0.
void add_water(world& w, const char* name, float x) {
    object& o = w.create(name);
    o.transform().set_position({x, 0.0f, 0.0f});
    auto& c = o.add<box_collider>();
    c.size = vec3(16.0f, 6.0f, 16.0f);
    c.center = vec3(0.0f, -3.0f, 0.0f);
    c.is_trigger = true;
}

struct game_scene {
    world w;
    // Bound from w, so w must stay declared above it: members are initialised in order of
    // declaration.
    physics_world& physics = w.system<physics_world>();
    std::vector<game::Buoyancy*> floats;
    game_scene() {
        add_water(w, "obj_pool", -8.0f);
        add_water(w, "obj_river", 8.0f);
        object& wps = w.create("wp_river");
        object& wp = w.create("wp0");
        wp.set_parent(&wps, false);
        // A quarter turn about y carries +z onto +x, the axis along which the bare side pushes its
        // river half.
        wp.transform().set_rotation(euler(0.0f, 90.0f, 0.0f));
        object& base = w.create("obj_fw");
        object& wheel = w.create("wheel");
        wheel.set_parent(&base, false);
        object& cabins = w.create("cabins");
        cabins.set_parent(&base, false);
        for (int i = 0; i < 16; ++i) {
            w.create("anchor" + std::to_string(i)).set_parent(&wheel, false);
            w.create("obj_cabin" + std::to_string(i)).set_parent(&cabins, false);
        }
        wheel.add<game::cs_fw>();
        for (int i = 0; i < body_count; ++i) {
            object& o = w.create("obj_float");
            o.transform().set_position(body_position(i));
            o.add<box_collider>();
            o.add<rigidbody>().mass = body_mass;
            auto& b = o.add<game::Buoyancy>();
            b.SlicesPerAxis = 3;
            b.Density = density;
            floats.push_back(&b);
        }
    }
    // The fixed update goes first so that the forces it asks for are there when the physics step
    // integrates. The frame updates then run once per physics step, so their cost counts in full.
    void step() {
        w.run_fixed_update();
        physics.physics_step(dt);
        w.run_update();
        w.run_late_update();
    }
};

struct bare_float_scene {
    bare b;
    std::vector<vec3> voxels;
    float half_height = 0.0f;
    float lift = 0.0f;
    // The voxels, half height and lift are copied from a float of the game scene, so that float
    // must have finished its set-up before this is built. Nothing refers back to it afterwards.
    explicit bare_float_scene(const game::Buoyancy& like) {
        b.add_static(bare::box, vec3(-8.0f, -3.0f, 0.0f), 16.0f, true);
        b.add_static(bare::box, vec3(8.0f, -3.0f, 0.0f), 16.0f, true);
        for (int i = 0; i < body_count; ++i)
            b.add_body(bare::box, body_position(i), 1.0f, body_mass);
        voxels = like.voxels;
        half_height = like.voxelHalfHeight;
        lift = like.localArchimedesForce;
    }
    void step() {
        for (int i = 0; i < body_count; ++i) {
            const auto k = static_cast<std::size_t>(i);
            for (const vec3& v : voxels) {
                const vec3 wp = b.body_point(k, v);
                const float share = game::Buoyancy::lift_share(wp.y, 0.0f, half_height);
                // A voxel clear of the water gets neither lift nor damping. Below that cut only
                // the lift scales with the share: at 0.5 a voxel gets half its lift but the whole
                // damping.
                if (share <= 0.0f) continue;
                const vec3 damping = -0.1f * b.body_velocity_at(k, wp) * body_mass;
                b.apply_force_at(k, damping + vec3(0.0f, share * lift, 0.0f), wp);
            }
            // The river half is chosen by index, not by position, so a body keeps its push
            // wherever it drifts. The force acts at the body's origin and so adds no spin of its
            // own.
            if (i >= body_count / 2) {
                const vec3 centre = b.body_point(k, vec3(0.0f));
                b.apply_force_at(k, vec3(3.0f * body_mass, 0.0f, 0.0f), centre);
            }
        }
        b.step(dt);
    }
};

double seconds(clock_type::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_FloatingBodiesGameVersusBare(benchmark::State& state) {
    log::set_console(false);
    game::register_types(type_registry::global());
    double ours = 0.0, theirs = 0.0;
    for (auto _ : state) {
        // Both scenes are built afresh in each iteration, so every run starts from the same
        // positions.
        auto g = std::make_unique<game_scene>();
        for (int i = 0; i < warm_up; ++i) g->step();
        if (g->floats.front()->voxels.size() != 16 || !g->floats.front()->water_float)
            state.SkipWithError("the floats did not find the water");
        auto t0 = clock_type::now();
        for (int i = 0; i < step_count; ++i) g->step();
        ours += seconds(clock_type::now() - t0);

        // The game scene has to be alive here, as the bare one reads its first float.
        auto s = std::make_unique<bare_float_scene>(*g->floats.front());
        for (int i = 0; i < warm_up; ++i) s->step();
        t0 = clock_type::now();
        for (int i = 0; i < step_count; ++i) s->step();
        theirs += seconds(clock_type::now() - t0);
        // Bodies start at y = -0.1, so one below -2 is no longer floating and its timing would not
        // stand for the intended load. The checks come after both clocks have been read.
        if (s->b.body_position(0).y < -2.0f) state.SkipWithError("a bare float sank");
        if (g->floats.front()->transform().position().y < -2.0f)
            state.SkipWithError("a float sank");
    }
    // Three iterations give 1500 steps, so a sum of 0.3 s reads as 200 us per step. The ratio
    // needs no division, since both sums cover the same number of steps.
    const double steps = static_cast<double>(state.iterations()) * step_count;
    state.counters["game_us_per_step"] = ours / steps * 1e6;
    state.counters["bare_us_per_step"] = theirs / steps * 1e6;
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_FloatingBodiesGameVersusBare)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
