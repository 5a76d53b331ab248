// The busiest scene: the park with the fair, thirty townspeople and more walking, the avatar
// and the companion, the Ferris wheel and the merry-go-round turning, the floats in the pool, the
// interface and the sound running. 600 frames after 300 of settling, headless, measured three
// ways in the same run:
// - the whole game frame;
// - the libraries' own calls inside those frames (the Bullet step and the Detour crowd update);
// - a plain Bullet world and a plain Detour crowd, copied from the scene's after settling, that
//   replay what each frame fed the game's (the poses of the bodies the simulation does not move,
//   the velocity changes of those it does, the agents' destinations), frame by frame.
// Target: the whole frame at most 1.5 x the plain replay. It refuses to report unless at least
// 30 agents walk (on average over the frames, in the game and in the plain crowd), bodies are
// awake in every frame, both rides move, sound plays and renderers exist. Arg 1 renders the main
// camera at 1280 x 720 offscreen as well, for frames per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/game_session.h"
#include "engine/audio/mixer.h"
#include "engine/nav/detour/crowd_replay.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/bullet/step_replay.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "game/companion/cs_behavior.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/town/cs_npc.h"
#include "game/world/cs_fw.h"
#include "game/world/cs_mgr.h"

namespace {

using namespace engine;
using bench_clock = std::chrono::steady_clock;

constexpr int walkers = 30;
constexpr int settle_frames = 300;
constexpr int measured_frames = 600;
constexpr int width = 1280, height = 720;

// Runs after every other system in each phase: adds up the libraries' own time and hands each
// step and update to the replays.
struct library_clock : engine_system {
    int order() const override { return 1000; }
    void physics_step(float dt) override {
        physics += world::current().system<physics_world>().last_simulation_seconds();
        if (bodies) bodies->record(dt);
    }
    void after_update(float dt) override {
        crowd += world::current().system<nav_world>().last_crowd_seconds();
        if (agents) agents->record(dt);
    }
    double physics = 0.0, crowd = 0.0;
    physics_detail::step_replay* bodies = nullptr;
    nav_detail::crowd_replay* agents = nullptr;
};

// Each townsperson walks a line of its own on the park's lawn, back and forth between two
// waypoints, and stands a while at each end; there are more of them than the thirty the scene
// must keep on the move, so that thirty walk on average. The lines end short of the Ferris
// wheel's platform: the mesh climbs onto it, a townsperson's body does not, and one walking
// into its edge would count as walking without getting anywhere.
constexpr int townspeople = 72;
constexpr int columns = 18;
constexpr float first_column = -19.5f, column_gap = 1.3f;  // metres
constexpr float row_starts[4] = {-19.0f, -10.8f, -2.6f, 5.6f};
constexpr float line_length = 7.5f;

// Spread along the lines, so that they do not all reach the ends at once.
float start_along(int i) {
    return line_length * (0.1f + 0.8f * static_cast<float>((i * 7) % townspeople) / townspeople);
}

std::string walkers_text() {
    std::string roots;
    for (int i = 0; i < townspeople; ++i) {
        const float x = first_column + column_gap * static_cast<float>(i % columns);
        const float z = row_starts[i / columns];
        auto wp = [&](int k, float at) {
            return R"({"name": "wp_)" + std::to_string(k) + R"(", "position": [)" +
                   std::to_string(x) + ", 0, " + std::to_string(at) + "]}";
        };
        if (!roots.empty()) roots += ",";
        const std::string line = "busy_line" + std::to_string(i);
        roots += R"({"name": ")" + line + R"(", "children": [{"name": "all_wp", "children": [)" +
                 wp(0, z) + "," + wp(1, z + line_length) + "]}]}";
        roots += R"(, {"template": "templates/chars/npc_town", "name": "npc_walker",
                "position": [)" +
                 std::to_string(x) + ", 0, " + std::to_string(z + start_along(i)) +
                 R"(], "override": [{"path": "", "type": "cs_npc", "behavior": "route",
                "obj_wp": ")" +
                 line + R"("}]})";
    }
    return R"({"objects": [)" + roots + "]}";
}

struct busy_park {
    bench::game_session game;
    std::string failure;
    game::cs_fw* wheel = nullptr;
    game::cs_mgr* carousel = nullptr;
    camera* cam = nullptr;
    std::shared_ptr<render_texture> target;

    explicit busy_park(bool rendered) {
        if (!game.enter("scene_park")) {
            failure = "the park did not load";
            return;
        }
        world& w = *game.w;
        std::vector<object*> made;
        scene_file::load_text(w, walkers_text(), "busy", made);
        w.adopt(made);
        const auto wheels = w.find_components<game::cs_fw>();
        const auto carousels = w.find_components<game::cs_mgr>();
        if (wheels.empty() || carousels.empty()) {
            failure = "the fair has no Ferris wheel or no merry-go-round";
            return;
        }
        wheel = wheels.front();
        carousel = carousels.front();
        carousel->f_activate();
        // The default player has no partner, so she switched herself off on arrival.
        game::cs_main::player.gfref = 2;
        game::cs_main::player.mode = game::mode_created_girl;
        game::cs_main* m = game::cs_main::manager();
        object* her = m ? m->obj_chara.get() : nullptr;
        if (!her || !w.find("obj_player")) {
            failure = "the park has no companion or no avatar";
            return;
        }
        her->set_active(true);
        if (auto* c = her->get<game::cs_chara>()) c->f_initialize_reset();
        if (auto* d = her->get<game::cs_behavior>()) d->f_navmesh_enable();
        if (rendered) {
            cam = component_on<camera>(w.find("main_camera"));
            if (!cam || !w.system<render_system>().backend()) {
                failure = "no main camera or no offscreen GL";
                return;
            }
            target = std::make_shared<render_texture>(width, height, 24);
            cam->target_texture = target;
        }
    }
    ~busy_park() {
        if (cam) cam->target_texture.reset();
    }

    // Waits for the GPU by reading one pixel back.
    void sync() {
        if (!target) return;
        texture one(1, 1);
        render_texture::set_active(target.get());
        one.read_pixels(pixel_rect{0, 0, 1, 1}, 0, 0);
        render_texture::set_active(nullptr);
    }

    // Taken once: a search of the whole scene each frame would dwarf what it counts.
    std::vector<game::cs_npc*> npcs;
    int walking_townspeople() const {
        int n = 0;
        for (const game::cs_npc* c : npcs)
            n += c->sub_behavior == "walk" || c->sub_behavior == "rotate" ? 1 : 0;
        return n;
    }
};

void BM_BusyFrame(benchmark::State& state) {
    busy_park park(state.range(0) != 0);
    if (!park.failure.empty()) {
        state.SkipWithError(park.failure.c_str());
        return;
    }
    world& w = *park.game.w;
    library_clock& clock = w.system<library_clock>();
    for (int i = 0; i < settle_frames; ++i) {
        park.game.frames(1);
        park.sync();
    }

    park.npcs = w.find_components<game::cs_npc>();
    physics_detail::step_replay bodies(w.system<physics_world>());
    nav_detail::crowd_replay agents(w.system<nav_world>());
    if (!agents.ready()) {
        state.SkipWithError("the park has no crowd to copy");
        return;
    }
    clock.bodies = &bodies;
    clock.agents = &agents;
    clock.physics = clock.crowd = 0.0;
    const float wheel_from = park.wheel->rot_x, carousel_from = park.carousel->rot_y;
    double frame = 0.0, plain_physics = 0.0, plain_crowd = 0.0;
    // Townspeople stand a while at each end of their lines, so the counts are the frames'
    // means; the bodies must be awake in every frame.
    double walking = 0.0, plain_walking = 0.0, walking_townspeople = 0.0;
    std::size_t least_awake = bodies.dynamic_bodies(), least_plain_awake = least_awake;
    for (auto _ : state) {
        const auto t0 = bench_clock::now();
        park.game.frames(1);
        park.sync();
        frame += std::chrono::duration<double>(bench_clock::now() - t0).count();
        plain_physics += bodies.replay();
        plain_crowd += agents.replay();
        walking += static_cast<double>(agents.walking());
        plain_walking += static_cast<double>(agents.replay_walking());
        walking_townspeople += park.walking_townspeople();
        least_awake = std::min(least_awake, bodies.awake_bodies());
        least_plain_awake = std::min(least_plain_awake, bodies.replay_awake_bodies());
    }
    clock.bodies = nullptr;
    clock.agents = nullptr;
    const double n = static_cast<double>(state.iterations());
    walking /= n;
    plain_walking /= n;
    walking_townspeople /= n;

    std::string refusal;
    if (walking < walkers || walking_townspeople < walkers)
        refusal = "fewer than 30 agents walked in the game (" + std::to_string(walking) +
                  " agents, " + std::to_string(walking_townspeople) + " townspeople)";
    else if (plain_walking < walkers)
        refusal = "fewer than 30 agents walked in the plain crowd (" +
                  std::to_string(plain_walking) + ")";
    else if (least_awake == 0 || least_plain_awake == 0)
        refusal = "no body stayed awake";
    else if (park.wheel->rot_x == wheel_from || park.carousel->rot_y == carousel_from)
        refusal = "a ride stood still";
    else if (w.system<render_system>().renderers().empty())
        refusal = "the scene has no renderers";
    else if (audio_mixer::global().voice_count() == 0)
        refusal = "no sound plays";
    if (!refusal.empty()) {
        state.SkipWithError(refusal.c_str());
        return;
    }

    const double plain = plain_physics + plain_crowd;
    state.counters["agents_walking"] = walking;
    state.counters["plain_walking"] = plain_walking;
    state.counters["bodies_awake"] = static_cast<double>(least_awake);
    state.counters["renderers"] = static_cast<double>(w.system<render_system>().renderers().size());
    state.counters["frame_us"] = frame / n * 1e6;
    state.counters["bullet_us"] = clock.physics / n * 1e6;
    state.counters["crowd_us"] = clock.crowd / n * 1e6;
    state.counters["plain_bullet_us"] = plain_physics / n * 1e6;
    state.counters["plain_crowd_us"] = plain_crowd / n * 1e6;
    state.counters["ratio_to_calls"] =
        clock.physics + clock.crowd > 0.0 ? frame / (clock.physics + clock.crowd) : 0.0;
    state.counters["ratio_to_plain"] = plain > 0.0 ? frame / plain : 0.0;
    if (park.target) state.counters["fps"] = frame > 0.0 ? n / frame : 0.0;
}
BENCHMARK(BM_BusyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(measured_frames);

}  // namespace

BENCHMARK_MAIN();
