#include "engine/nav/detour/crowd_replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Walkers as the town has them: each walks its line, switches its agent off at the end, stands
// a while and sets out again, so the crowd's slots change hands. Some stand when the copy is
// taken. The plain crowd must walk as many of them as the game's does.
TEST_F(CrowdReplayTest, ThePlainCrowdWalksAsManyAsTheGameWhenAgentsComeAndGo) {
    spawn(R"({"name": "floor", "components": [
        {"type": "nav_surface", "shape": "plane", "size": [40, 0, 40]}]})");
    ASSERT_TRUE(w().system<nav_world>().rebuild());
    constexpr int count = 12;
    constexpr float line = 6.0f;  // metres
    constexpr int stand_frames = 40;
    struct walker {
        nav_agent* agent = nullptr;
        float x = 0.0f, z = 0.0f;
        bool out = true;
        int standing = 0;
    };
    std::vector<walker> walkers;
    for (int i = 0; i < count; ++i) {
        walker k;
        k.x = -15.0f + 2.5f * static_cast<float>(i);
        k.z = -10.0f + static_cast<float>(i % 4);
        k.agent =
            spawn(R"({"name": "w", "position": [)" + std::to_string(k.x) + ", 0, " +
                  std::to_string(k.z) + R"(], "components": [{"type": "nav_agent", "speed": 2}]})")
                .get<nav_agent>();
        k.standing = i % 3 == 0 ? stand_frames / 2 + i : 0;
        if (k.standing > 0)
            k.agent->set_enabled(false);
        else
            ASSERT_TRUE(k.agent->set_destination({k.x, 0, k.z + line}));
        walkers.push_back(k);
    }
    auto drive = [&] {
        for (walker& k : walkers) {
            if (k.standing > 0) {
                if (--k.standing > 0) continue;
                k.agent->set_enabled(true);
                k.out = !k.out;
                k.agent->set_destination({k.x, 0, k.z + (k.out ? line : 0.0f)});
            } else if (k.agent->has_path() && k.agent->remaining_distance() < 0.2f) {
                k.agent->set_enabled(false);
                k.standing = stand_frames;
            }
        }
    };
    for (int i = 0; i < 30; ++i) {
        drive();
        step_frames(1);
    }

    nav_detail::crowd_replay replay(w().system<nav_world>());
    ASSERT_TRUE(replay.ready());
    replay_recorder& recorder = w().system<replay_recorder>();
    recorder.replay = &replay;
    constexpr int frames = 600;
    double walking = 0.0, plain_walking = 0.0;
    for (int i = 0; i < frames; ++i) {
        drive();
        step_frames(1);
        replay.replay();
        walking += static_cast<double>(replay.walking());
        plain_walking += static_cast<double>(replay.replay_walking());
    }
    recorder.replay = nullptr;
    walking /= frames;
    plain_walking /= frames;
    EXPECT_GT(walking, count / 3.0);
    EXPECT_NEAR(plain_walking, walking, 0.1 * walking);
}

}  // namespace
}  // namespace engine
