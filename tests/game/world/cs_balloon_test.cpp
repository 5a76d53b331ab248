/*
 * Lets simulated time run and checks two small physics props: a balloon that has drifted too far
 * returns above its handle, and a ball that is slow enough is stopped. Each row spawns a fresh
 * object and destroys it at the end.
 */
#include "game/world/cs_balloon.h"

#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "game/world/cs_ball.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using engine::vec3;

class CsBalloonTest : public testing::GameTest {};

TEST_F(CsBalloonTest, ABalloonTooFarFromItsHandleGoesBackAboveIt) {
    spawn(R"({"name": "handle", "position": [5, 0, 0]})");
    // With the handle at x 5, a balloon at 7.0 is 2 units away and stays, while one at 7.5 is 2.5
    // away and moves to one unit above the handle.
    struct row {
        float x;
        vec3 after;
    } rows[] = {{7.0f, {7.0f, 0.0f, 0.0f}}, {7.5f, {5.0f, 1.0f, 0.0f}}};
    for (const row& r : rows) {
        engine::object& b = spawn(R"({"name": "balloon", "components": [
            {"type": "cs_balloon", "obj_handle": "handle"}]})");
        b.transform().set_position({r.x, 0.0f, 0.0f});
        step_seconds(2.1f);
        EXPECT_LT(glm::distance(b.transform().position(), r.after), 1e-4f) << r.x;
        w().destroy(&b);
    }
}

TEST_F(CsBalloonTest, ASlowBallComesToRest) {
    struct row {
        float speed;
        bool rests;
    } rows[] = {{0.04f, true}, {0.06f, false}};
    for (const row& r : rows) {
        engine::object& ball = spawn(R"({"name": "obj_ball", "components": [
            {"type": "sphere_collider"}, {"type": "rigidbody", "use_gravity": false},
            {"type": "cs_ball"}]})");
        step_frames(1);
        auto& rb = *ball.get<engine::rigidbody>();
        rb.set_velocity({r.speed, 0.0f, 0.0f});
        step_seconds(0.1f);
        // Comparing with exactly zero tells a stopped body from one that has merely slowed down.
        EXPECT_EQ(glm::length(rb.velocity()) == 0.0f, r.rests) << r.speed;
        w().destroy(&ball);
    }
}

}  // namespace
}  // namespace game
