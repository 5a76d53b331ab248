/*
 * Checks how a bush bends when a player enters its trigger box and springs back after the player
 * leaves. The first test moves the player in and out so the physics raises the events. The second
 * calls on_trigger_enter itself, to read the targets chosen for given velocities.
 */
#include "game/world/cs_tree.h"

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

class CsTreeTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        bush = &spawn(R"({"name": "obj_bush", "components": [
            {"type": "box_collider", "is_trigger": true, "size": [2, 2, 2]}, {"type": "cs_tree"}]})");
        mover = &spawn(R"({"name": "obj_player", "tag": "Player", "position": [0, 0, 10],
            "components": [{"type": "sphere_collider", "radius": 0.3},
                           {"type": "rigidbody", "use_gravity": false}]})");
        tree = bush->get<cs_tree>();
    }
    object* bush = nullptr;
    object* mover = nullptr;
    cs_tree* tree = nullptr;
};

TEST_F(CsTreeTest, AStillPlayerBowsTheBushWhichSpringsBackSlowerOnceLeft) {
    step_frames(2);
    mover->transform().set_position(vec3(0.0f));
    step_seconds(2.0f);
    // bend_step is 2 while bending or held down, 1 while springing back and 0 at rest.
    EXPECT_EQ(tree->bend_step, 2);
    EXPECT_EQ(tree->rot_x, 65.0f);
    EXPECT_EQ(tree->rot_z, 0.0f);
    // The height of the turned up vector is the cosine of the lean, about 0.42 for 65 degrees.
    const vec3 tip = bush->transform().rotation() * vec3(0, 1, 0);
    EXPECT_NEAR(tip.y, std::cos(65.0f * engine::deg2rad), 1e-3f);

    mover->transform().set_position({0.0f, 0.0f, 10.0f});
    step_seconds(0.1f);
    EXPECT_EQ(tree->bend_step, 1);
    EXPECT_GT(tree->rot_x, 40.0f);  // springing back is the slower way
    step_seconds(4.0f);
    EXPECT_EQ(tree->rot_x, 0.0f);
    EXPECT_EQ(tree->bend_step, 0);
}

TEST_F(CsTreeTest, AMoverBendsItAwayByItsSpeedWithinSeventyDegrees) {
    // Each target is 200 times a velocity component, limited to 70 degrees: z speed 0.2 gives x
    // 40, and x speed 1 would give z -200 but stops at -70. For a nearly still body x becomes 65,
    // while z keeps its computed -200 * 0.004 = -0.8.
    struct row {
        vec3 velocity;
        float x, z;
    } rows[] = {{{0.0f, 0.0f, 0.2f}, 40.0f, 0.0f},
                {{1.0f, 0.0f, 0.0f}, 0.0f, -70.0f},
                {{0.004f, 0.0f, -0.004f}, 65.0f, -0.8f}};  // still: it bows, z kept
    for (const row& r : rows) {
        // Clearing the step makes each row start as a new entry, whatever the last one left.
        tree->bend_step = 0;
        mover->get<engine::rigidbody>()->set_velocity(r.velocity);
        step_frames(2);
        tree->on_trigger_enter(*mover->get<engine::collider>());
        EXPECT_EQ(tree->bend_step, 2);
        EXPECT_NEAR(tree->rot_x_target, r.x, 1e-3f);
        EXPECT_NEAR(tree->rot_z_target, r.z, 1e-3f);
    }
}

}  // namespace
}  // namespace game
