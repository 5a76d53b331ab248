#include "engine/physics/bullet/step_replay.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

// Hands every physics step to the replay, after the world's own.
struct replay_recorder : engine_system {
    int order() const override { return 1000; }
    void physics_step(float dt) override {
        if (replay) replay->record(dt);
        simulated += world::current().system<physics_world>().last_simulation_seconds();
    }
    physics_detail::step_replay* replay = nullptr;
    double simulated = 0.0;
};

class StepReplayTest : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        frame_delta = 0.02f;  // one physics step per frame
        object& floor = w().create("floor");
        floor.transform().set_position(vec3(0, -0.5f, 0));
        floor.add<box_collider>().size = vec3(40, 1, 40);
    }
    rigidbody& ball(vec3 at) {
        object& o = w().create("ball");
        o.transform().set_position(at);
        o.add<sphere_collider>().radius = 0.5f;
        return o.add<rigidbody>();
    }
};

// The plain copy, fed what the game's steps were fed, ends where the game's bodies end: a ball
// pushed along by a force each step, and one swept along by a moving kinematic paddle.
TEST_F(StepReplayTest, ThePlainCopyFollowsForcesAndMovedKinematicBodies) {
    rigidbody& pushed = ball(vec3(0, 0.5f, 0));
    rigidbody& swept = ball(vec3(0, 0.5f, 5));
    object& paddle = w().create("paddle");
    paddle.transform().set_position(vec3(-1.5f, 0.5f, 5));
    paddle.add<box_collider>().size = vec3(0.4f, 1, 2);
    paddle.add<rigidbody>().is_kinematic = true;
    step_frames(5);  // settled and built

    physics_detail::step_replay replay(w().system<physics_world>());
    replay_recorder& recorder = w().system<replay_recorder>();
    recorder.replay = &replay;
    for (int i = 0; i < 100; ++i) {
        pushed.add_force(vec3(4, 0, 0));
        paddle.transform().set_position(paddle.transform().position() + vec3(0.03f, 0, 0));
        step_frames(1);
    }
    recorder.replay = nullptr;
    EXPECT_EQ(replay.recorded_steps(), 100u);
    EXPECT_EQ(replay.dynamic_bodies(), 2u);
    EXPECT_EQ(replay.awake_bodies(), 2u);
    EXPECT_GT(recorder.simulated, 0.0);

    EXPECT_GT(replay.replay(), 0.0);
    EXPECT_EQ(replay.recorded_steps(), 0u);
    EXPECT_GT(pushed.world_center_of_mass().x, 1.0f);
    EXPECT_GT(swept.world_center_of_mass().x, 0.5f);
    for (const rigidbody* r : {&pushed, &swept}) {
        const vec3 copy = replay.replay_position(*r);
        EXPECT_NEAR(copy.x, r->world_center_of_mass().x, 0.05f);
        EXPECT_NEAR(copy.y, r->world_center_of_mass().y, 0.05f);
        EXPECT_NEAR(copy.z, r->world_center_of_mass().z, 0.05f);
    }
    EXPECT_EQ(replay.replay_awake_bodies(), 2u);
}

// Before the first step is recorded, the counts are the source's as it stood when copied: a
// frame without a physics step must not read as a world with every body asleep.
TEST_F(StepReplayTest, CountsTheSourceBodiesBeforeAnyStepIsRecorded) {
    ball(vec3(0, 3, 0));
    rigidbody& resting = ball(vec3(3, 0.5f, 0));
    step_frames(2);
    resting.sleep();

    physics_detail::step_replay replay(w().system<physics_world>());
    EXPECT_EQ(replay.recorded_steps(), 0u);
    EXPECT_EQ(replay.dynamic_bodies(), 2u);
    EXPECT_EQ(replay.awake_bodies(), 1u);
}

}  // namespace
}  // namespace engine
