#include "engine/nav/detour/crowd_replay.h"

#include <gtest/gtest.h>

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

// Hands every crowd update to the replay, after the world's own.
struct replay_recorder : engine_system {
    int order() const override { return 1000; }
    void after_update(float dt) override {
        if (replay) replay->record(dt);
    }
    nav_detail::crowd_replay* replay = nullptr;
};

class CrowdReplayTest : public world_test {};

// The plain crowd walks its copies to the destinations the game gave, including one given
// after the copy was taken, and stops the one the game stopped.
TEST_F(CrowdReplayTest, ThePlainCrowdWalksToTheGivenDestinations) {
    spawn(R"({"name": "floor", "components": [
        {"type": "nav_surface", "shape": "plane", "size": [20, 0, 20]}]})");
    ASSERT_TRUE(w().system<nav_world>().rebuild());
    nav_agent& early = *spawn(R"({"name": "a", "position": [-5, 0, -5],
        "components": [{"type": "nav_agent", "speed": 3}]})")
                            .get<nav_agent>();
    nav_agent& late = *spawn(R"({"name": "b", "position": [5, 0, -5],
        "components": [{"type": "nav_agent", "speed": 3}]})")
                           .get<nav_agent>();
    nav_agent& stopped = *spawn(R"({"name": "c", "position": [0, 0, -5],
        "components": [{"type": "nav_agent", "speed": 3}]})")
                              .get<nav_agent>();
    ASSERT_TRUE(early.set_destination({-5, 0, 5}));
    ASSERT_TRUE(stopped.set_destination({0, 0, 5}));
    step_frames(2);

    nav_detail::crowd_replay replay(w().system<nav_world>());
    ASSERT_TRUE(replay.ready());
    EXPECT_EQ(replay.agents(), 3u);
    replay_recorder& recorder = w().system<replay_recorder>();
    recorder.replay = &replay;
    step_frames(10);
    EXPECT_EQ(replay.walking(), 2u);
    ASSERT_TRUE(late.set_destination({5, 0, 5}));
    stopped.reset_path();
    step_frames(300);
    recorder.replay = nullptr;
    EXPECT_EQ(replay.recorded_updates(), 310u);

    EXPECT_GT(replay.replay(), 0.0);
    const auto at = replay.replay_positions();
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0].z, 5.0f, 0.3f);
    EXPECT_NEAR(at[1].z, 5.0f, 0.3f);
    EXPECT_LT(at[2].z, 0.0f);  // stopped on the way, far from its first destination
    EXPECT_EQ(replay.replay_walking(), 0u);
}

}  // namespace
}  // namespace engine
