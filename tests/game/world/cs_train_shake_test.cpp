/*
 * Lets a train car and a hanging grip sway for 1800 frames, checking on each that they stay within
 * their limits and noting whether their targets change. The final transforms must then match the
 * current_x fields, so the sway is an offset from the starting pose and does not accumulate.
 */
#include "game/world/cs_train_shake.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/world/cs_grip.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

class CsTrainShakeTest : public testing::GameTest {};

TEST_F(CsTrainShakeTest, TheCarAndTheGripsSwayToEitherSideForEver) {
    engine::object& car = spawn(R"({"name": "obj_train", "position": [1, 0, 0],
        "rotation": [0, 90, 0], "components": [{"type": "cs_train_shake"}]})");
    engine::object& grip = spawn(R"({"name": "obj_grip", "components": [{"type": "cs_grip"}]})");
    auto& shake = *car.get<cs_train_shake>();
    auto& g = *grip.get<cs_grip>();
    bool both_ways = false;
    // A target that differs from this first one shows that the sway has turned round at least
    // once.
    float car_first = shake.target_x, grip_first = g.target_x;
    bool grip_turned = false;
    for (int i = 0; i < 60 * 30; ++i) {
        step_frames(1);
        EXPECT_LE(std::abs(shake.current_x), 0.02f + 1e-6f);
        EXPECT_LE(std::abs(g.current_x), 3.0f + 1e-5f);
        both_ways = both_ways || shake.target_x != car_first;
        grip_turned = grip_turned || g.target_x != grip_first;
    }
    EXPECT_TRUE(both_ways);
    EXPECT_TRUE(grip_turned);
    // It sways along its own right, which faces -z here.
    EXPECT_NEAR(car.transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(car.transform().position().z, -shake.current_x, 1e-4f);
    // Euler angles may be reported between 0 and 360. A sway of -2 can read as 358, and the
    // remainder of 358 + 2 by 360 is 0.
    EXPECT_NEAR(std::remainder(grip.transform().local_euler_angles().z - g.current_x, 360.0f), 0.0f,
                1e-3f);
}

}  // namespace
}  // namespace game
