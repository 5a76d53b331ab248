// The avatar riding a turning Ferris-wheel cabin, the companion beside it, and 20 bodies on
// floats in the pool below: the game's physics step (every component's step, the avatar carried
// as the cabin's kinematic child, the simulation and the contacts) against a bare Bullet world
// of the same bodies stepped in the same run. Target: at most 1.3 x bare. The whole frame is
// reported too.
// The bare world has no kinematic bodies: the cabin, the avatar and the companion are static
// there and do not move, which makes the bare side cheaper, not dearer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/game_session.h"
#include "engine/physics/bullet/bare_scene.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/transform.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"

namespace {

using bare = engine::physics_detail::bare_scene;
using bench_clock = std::chrono::steady_clock;

constexpr int float_count = 20;
constexpr float step = 0.02f;       // seconds: one physics step a frame
constexpr float wheel_turn = 0.2f;  // degrees a step

// Brackets the frame's physics phase: it polls last, so its clock starts when the physics
// steps begin, and its step runs after every other system's (the simulation and contacts).
struct physics_phase : engine::engine_system {
    int order() const override { return 1000; }
    void poll_input() override { started = bench_clock::now(); }
    void physics_step(float) override {
        seconds += std::chrono::duration<double>(bench_clock::now() - started).count();
    }
    bench_clock::time_point started;
    double seconds = 0.0;
};

engine::vec3 float_position(int i) { return {(i % 5) * 1.5f - 3.0f, 0.6f, (i / 5) * 1.5f + 4.0f}; }

engine::object* spawn(engine::world& w, const std::string& json) {
    std::vector<engine::object*> made;
    engine::scene_file::load_text(w, json, "bench", made);
    if (made.empty()) return nullptr;
    w.adopt(made);
    return made.front();
}

const char* ride_json = R"({"name": "obj_wheel", "position": [0, 6, 0], "components": [
    {"type": "rigidbody", "is_kinematic": true}],
  "children": [
    {"name": "obj_cabin", "position": [0, -4, 0], "components": [
      {"type": "rigidbody", "is_kinematic": true},
      {"type": "box_collider", "size": [2, 0.1, 2], "center": [0, -0.1, 0]}],
     "children": [
      {"name": "trigger_fw", "tag": "tag_bench", "position": [0, 0.45, 0.3],
       "components": [{"type": "box_collider", "is_trigger": true}]},
      {"name": "obj_player", "layer": 8, "components": [
        {"type": "rigidbody", "mass": 60, "is_kinematic": true, "constraints": 80},
        {"type": "capsule_collider", "radius": 0.42, "height": 1.6, "center": [0, 0.8, 0]},
        {"type": "cs_body"}, {"type": "cs_clothes"}, {"type": "cs_customize"},
        {"type": "Buoyancy"}]},
      {"name": "obj_chara", "layer": 11, "position": [0.6, 0, 0], "components": [
        {"type": "rigidbody", "mass": 50, "is_kinematic": true},
        {"type": "capsule_collider", "radius": 0.3, "height": 1.6, "center": [0, 0.8, 0]}]}]},
    {"name": "obj_entrance", "children": [{"name": "return_spot2", "position": [4, -6, 0]}]}]})";

std::string float_json(int i) {
    const engine::vec3 p = float_position(i);
    return R"({"name": "obj_float", "position": [)" + std::to_string(p.x) + ", " +
           std::to_string(p.y) + ", " + std::to_string(p.z) + R"(], "components": [
        {"type": "rigidbody", "mass": 5}, {"type": "box_collider", "size": [0.8, 0.3, 0.8]},
        {"type": "Buoyancy", "water_float": true}]})";
}

void BM_RideStep(benchmark::State& state) {
    bench::game_session game;
    engine::world& w = *game.w;
    spawn(w, R"({"name": "obj_floor", "position": [0, -0.5, 4], "scale": [20, 1, 20],
                 "components": [{"type": "box_collider"}]})");
    spawn(w, R"({"name": "obj_pool", "position": [0, 1, 4], "components": [
        {"type": "box_collider", "is_trigger": true, "size": [10, 2, 10], "center": [0, -1, 0]}]})");
    engine::object* wheel = spawn(w, ride_json);
    for (int i = 0; i < float_count; ++i) spawn(w, float_json(i));
    if (!wheel) {
        state.SkipWithError("the ride did not build");
        return;
    }
    game::cs_body::sit_state = game::posture::seated;

    bare floor_side;
    floor_side.add_static(bare::box, {0, -0.5f, 4}, 20.0f, false);
    floor_side.add_static(bare::box, {0, 0, 4}, 10.0f, true);
    floor_side.add_static(bare::box, {0, 1.9f, 0}, 2.0f, false);  // the cabin's floor
    floor_side.add_static(bare::capsule, {0, 2.8f, 0}, 0.42f, false);
    floor_side.add_static(bare::capsule, {0.6f, 2.8f, 0}, 0.3f, false);
    floor_side.add_static(bare::box, {0, 2.45f, 0.3f}, 1.0f, true);
    for (int i = 0; i < float_count; ++i)
        floor_side.add_body(bare::box, float_position(i), 0.8f, 5);

    physics_phase& phase = w.system<physics_phase>();
    for (int i = 0; i < 50; ++i) game.loop->frame(step);  // settled
    phase.seconds = 0.0;
    double game_seconds = 0.0, bare_seconds = 0.0;
    int turn = 0;
    for (auto _ : state) {
        wheel->transform().set_rotation(
            engine::euler(0.0f, 0.0f, wheel_turn * static_cast<float>(++turn)));
        const auto t0 = bench_clock::now();
        game.loop->frame(step);
        const auto t1 = bench_clock::now();
        floor_side.step(step);
        const auto t2 = bench_clock::now();
        game_seconds += std::chrono::duration<double>(t1 - t0).count();
        bare_seconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_us"] = game_seconds / n * 1e6;
    state.counters["step_us"] = phase.seconds / n * 1e6;
    state.counters["bare_us"] = bare_seconds / n * 1e6;
    state.counters["ratio"] = bare_seconds > 0.0 ? phase.seconds / bare_seconds : 0.0;
}
BENCHMARK(BM_RideStep)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
