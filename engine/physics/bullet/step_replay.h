#pragma once
// A plain Bullet world copied from the physics world's simulation as it stands, which replays
// what the game's steps fed the simulation: the poses of the bodies and colliders it does not
// move itself, and the velocity changes of the moving ones (this layer applies forces, gravity
// and drag as velocity changes). What the replay costs is what the same bodies cost a program
// that calls Bullet directly: the benchmarks' yardstick for the whole game. Not used by the game.
#include <cstddef>
#include <memory>

#include "engine/core/math.h"

namespace engine {
class physics_world;
class rigidbody;
}  // namespace engine

namespace engine::physics_detail {

class step_replay {
public:
    // Copies every body and collider of the world's simulation, shapes included.
    explicit step_replay(physics_world& source);
    ~step_replay();
    step_replay(const step_replay&) = delete;
    step_replay& operator=(const step_replay&) = delete;

    // Call after each of the source's physics steps (of `dt` seconds): keeps what went into it.
    void record(float dt);
    // Steps the copy through every step recorded since the last replay; returns the seconds
    // spent in the steps and the pose and velocity writes that precede them.
    double replay();

    std::size_t recorded_steps() const;
    // In the source at the last record (or at the copy, before any): moving bodies, and how
    // many of them were awake.
    std::size_t dynamic_bodies() const;
    std::size_t awake_bodies() const;
    // In the copy after the replay.
    std::size_t replay_awake_bodies() const;
    // Where the copy of a body's centre of mass stands; infinity for a body not copied.
    vec3 replay_position(const rigidbody& r) const;
    // Bodies of the source that came after the copy was taken, and were left out of it.
    std::size_t unmatched() const;

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

}  // namespace engine::physics_detail
