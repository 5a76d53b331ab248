#pragma once
// A plain Detour crowd over the nav world's mesh, with a copy of every agent of its crowd, which
// replays what the game asked of them: agents added and removed, their settings and their
// destinations. What the same agents cost a program that calls Detour directly is the
// benchmarks' yardstick for the whole game. The nav world must keep its mesh while the copy
// lives. Not used by the game.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class nav_world;
}

namespace engine::nav_detail {

class crowd_replay {
public:
    // Copies every agent of the world's crowd, with its settings, position and destination.
    explicit crowd_replay(nav_world& source);
    ~crowd_replay();
    crowd_replay(const crowd_replay&) = delete;
    crowd_replay& operator=(const crowd_replay&) = delete;

    bool ready() const;
    // Call after each of the source's updates (of `dt` seconds): keeps the agents added and
    // removed, the settings changed and the destinations and velocities asked for since the
    // last call.
    void record(float dt);
    // Updates the copy through every update recorded since the last replay, with the same
    // requests before each; returns the seconds spent in the requests and the updates.
    double replay();

    std::size_t recorded_updates() const;
    std::size_t agents() const;
    // Agents of the source, at the last record, with a destination and moving.
    std::size_t walking() const;
    // Agents of the copy moving after the replay, and where each copied agent stands (in the
    // source's order).
    std::size_t replay_walking() const;
    std::vector<vec3> replay_positions() const;

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

}  // namespace engine::nav_detail
