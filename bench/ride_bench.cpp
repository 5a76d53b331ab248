// The avatar riding a turning Ferris-wheel cabin, the companion beside it, and 20 bodies on
// floats in the pool below: the game's physics step (every component's step, the avatar carried
// as the cabin's kinematic child, the simulation and the contacts) against a plain Bullet world
// of the same bodies stepped in the same run: a copy of the game's world taken after settling,
// fed each step what the game's was fed (the poses of the kinematic bodies, the velocity
// changes of the moving ones, the floats' lift among them). Target: at most 1.3 x plain. The
// whole frame is reported too. It refuses to report unless the floats stay awake in both
// worlds and the cabin turns.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/game_session.h"
#include "engine/physics/bullet/step_replay.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/transform.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"

namespace {

using bench_clock = std::chrono::steady_clock;

constexpr int float_count = 20;
constexpr float step = 0.02f;       // seconds: one physics step a frame
constexpr float wheel_turn = 0.2f;  // degrees a step

// Brackets the frame's physics phase: it polls last, so its clock starts when the physics
// steps begin, and its step runs after every other system's (the simulation and contacts).
// Each step is handed to the plain copy, outside the clock.
struct physics_phase : engine::engine_system {
    int order() const override { return 1000; }
    void poll_input() override { started = bench_clock::now(); }
    void physics_step(float dt) override {
        seconds += std::chrono::duration<double>(bench_clock::now() - started).count();
        simulation +=
            engine::world::current().system<engine::physics_world>().last_simulation_seconds();
        if (plain) plain->record(dt);
    }
    bench_clock::time_point started;
    double seconds = 0.0, simulation = 0.0;
    engine::physics_detail::step_replay* plain = nullptr;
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
    // Every scene of the game has its camera; the avatar's scan looks it up.
    spawn(w, R"({"template": "templates/rig/main_camera"})");
    engine::object* wheel = spawn(w, ride_json);
    for (int i = 0; i < float_count; ++i) spawn(w, float_json(i));
    if (!wheel) {
        state.SkipWithError("the ride did not build");
        return;
    }
    game::cs_body::sit_state = game::posture::seated;

    physics_phase& phase = w.system<physics_phase>();
    for (int i = 0; i < 50; ++i) game.loop->frame(step);  // settled
    engine::physics_detail::step_replay plain(w.system<engine::physics_world>());
    phase.plain = &plain;
    phase.seconds = phase.simulation = 0.0;
    const engine::object* cabin = w.find("obj_cabin");
    const engine::vec3 cabin_from = cabin ? cabin->transform().position() : engine::vec3(0.0f);
    double game_seconds = 0.0, plain_seconds = 0.0;
    std::size_t least_awake = plain.awake_bodies(), least_plain_awake = least_awake;
    int turn = 0;
    for (auto _ : state) {
        wheel->transform().set_rotation(
            engine::euler(0.0f, 0.0f, wheel_turn * static_cast<float>(++turn)));
        const auto t0 = bench_clock::now();
        game.loop->frame(step);
        game_seconds += std::chrono::duration<double>(bench_clock::now() - t0).count();
        plain_seconds += plain.replay();
        least_awake = std::min(least_awake, plain.awake_bodies());
        least_plain_awake = std::min(least_plain_awake, plain.replay_awake_bodies());
    }
    phase.plain = nullptr;
    if (least_awake < float_count || least_plain_awake < float_count) {
        state.SkipWithError("the floats fell asleep");
        return;
    }
    if (!cabin || glm::distance(cabin->transform().position(), cabin_from) < 0.1f) {
        state.SkipWithError("the cabin did not turn");
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_us"] = game_seconds / n * 1e6;
    state.counters["step_us"] = phase.seconds / n * 1e6;
    state.counters["bullet_us"] = phase.simulation / n * 1e6;
    state.counters["plain_us"] = plain_seconds / n * 1e6;
    state.counters["ratio"] = plain_seconds > 0.0 ? phase.seconds / plain_seconds : 0.0;
}
BENCHMARK(BM_RideStep)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
