/*
 * Builds a complete bicycle and a player with two foot objects, then drives the component through
 * its public calls and through simulated input. Mounting lends the pedal bones to the player's
 * feet, turns on collisions between the loose and pedal layers and lets the keys reach the wheels;
 * dismounting has to undo all of that. The fixture runs one frame before handing over, so each
 * test starts from a parked bicycle that has already been set up.
 */
#include "game/world/cs_bicycle.h"

#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "game/core/codes.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::quat;
using engine::vec3;

class CsBicycleTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The 30 degree yaw keeps local and world rotations apart, so a mix-up of the two shows in
        // the rotation checks. The wheels w0 and w1 share one position.
        bike_obj = &spawn(R"({"name": "obj_bicycle", "rotation": [0, 30, 0], "components": [
            {"type": "rigidbody", "mass": 20},
            {"type": "box_collider", "size": [0.3, 0.3, 1.5], "center": [0, 0.6, 0]},
            {"type": "cs_bicycle",
             "wheelColliders": ["obj_bicycle/w0", "obj_bicycle/w1", "obj_bicycle/w2", "obj_bicycle/w3"],
             "pedal_axis": "obj_bicycle/crank", "pedal_left": "obj_bicycle/crank/pl",
             "pedal_right": "obj_bicycle/crank/pr",
             "pedal_bone_left": "obj_bicycle/rig/bl", "pedal_bone_right": "obj_bicycle/rig/br",
             "rig_bicycle": "obj_bicycle/rig", "seat": "obj_bicycle/saddle",
             "centerOfMass": "obj_bicycle/com"}],
          "children": [
            {"name": "w0", "position": [0, 0.4, 0.6], "components": [{"type": "wheel_collider", "radius": 0.35}]},
            {"name": "w1", "position": [0, 0.4, 0.6], "components": [{"type": "wheel_collider", "radius": 0.35}]},
            {"name": "w2", "position": [0.1, 0.4, -0.6], "components": [{"type": "wheel_collider", "radius": 0.35}]},
            {"name": "w3", "position": [-0.1, 0.4, -0.6], "components": [{"type": "wheel_collider", "radius": 0.35}]},
            {"name": "crank", "position": [0, 0.3, 0], "children": [{"name": "pl"}, {"name": "pr"}]},
            {"name": "rig", "children": [{"name": "bl", "position": [0.1, 0.3, 0]},
                                         {"name": "br", "position": [-0.1, 0.3, 0]}]},
            {"name": "saddle", "position": [0, 0.9, -0.2]},
            {"name": "com", "position": [0, 0.2, 0]}]})");
        player =
            &spawn(R"({"name": "obj_player", "children": [{"name": "footl"}, {"name": "footr"}]})");
        bike = bike_obj->get<cs_bicycle>();
        // The foot bones belong to the player, who is spawned after the bicycle, so they are
        // assigned here, before the first frame runs.
        bike->footl_bone = engine::ref<object>(player->find_child("footl"));
        bike->footr_bone = engine::ref<object>(player->find_child("footr"));
        step_frames(1);
    }
    // A quaternion and its negative are the same rotation, hence the absolute value. The limit
    // allows about half a degree: acos(0.99999) is 0.26 degrees, and the rotation angle is twice
    // that.
    static bool same(const quat& a, const quat& b) { return std::abs(glm::dot(a, b)) > 0.99999f; }
    // The physics world stores whether a layer pair is ignored, so the answer is inverted.
    bool pedals_collide() {
        return !w().system<engine::physics_world>().get_ignore_layer_collision(layer_loose,
                                                                               layer_pedals);
    }

    object* bike_obj = nullptr;
    object* player = nullptr;
    cs_bicycle* bike = nullptr;
};

TEST_F(CsBicycleTest, TheCrankTurnsWithThePedallingAndThePedalBonesWithIt) {
    EXPECT_EQ(bike_obj->get<engine::rigidbody>()->center_of_mass(), vec3(0.0f, 0.2f, 0.0f));
    // The crank angle is 180 degrees plus 360 times the pedalling time: 0.25 gives 180 + 90 = 270.
    // Going from 0.5 back to 0.25 shows that the angle is set from the time and not accumulated.
    struct row {
        float time, crank;
    } rows[] = {{0.0f, 180.0f}, {0.5f, 360.0f}, {0.25f, 270.0f}};
    for (const row& r : rows) {
        bike->f_pedals(r.time);
        const object& crank = *bike_obj->find_child("crank");
        EXPECT_TRUE(same(crank.transform().local_rotation(), engine::euler(r.crank, 0.0f, 0.0f)))
            << r.time;
        // The bones sit under the rig and not under the crank, so they don't inherit its turn.
        // Their world rotation has to be the crank's, followed by a fixed offset for each side.
        const quat c = crank.transform().rotation();
        EXPECT_TRUE(same(bike_obj->find_child("rig/bl")->transform().rotation(),
                         c * engine::euler(-180.0f, 0.0f, 90.0f)));
        EXPECT_TRUE(same(bike_obj->find_child("rig/br")->transform().rotation(),
                         c * engine::euler(-90.0f, 0.0f, -90.0f)));
        // The pedal is a child of the crank, yet it must stay level with the bicycle, so the
        // crank's turn has to be cancelled.
        EXPECT_TRUE(same(bike_obj->find_child("crank/pl")->transform().rotation(),
                         bike_obj->transform().rotation()));
    }
}

TEST_F(CsBicycleTest, MountingSetsTheSaddleAndPedalsAndDismountingPutsThemBack) {
    EXPECT_FALSE(pedals_collide());
    // The saddle height is -0.004 times bscale: 0.1 gives -0.0004. It replaces the 0.9 from the
    // spawn and is not added to it. The same bicycle serves all rows, so whatever a dismount left
    // behind would carry into the next mount.
    struct row {
        float bscale, saddle;
    } rows[] = {{0.0f, 0.0f}, {0.05f, -0.0002f}, {0.1f, -0.0004f}};
    for (const row& r : rows) {
        bike->f_activate(r.bscale);
        EXPECT_TRUE(bike->active);
        EXPECT_TRUE(pedals_collide());
        EXPECT_NEAR(bike_obj->find_child("saddle")->transform().local_position().y, r.saddle,
                    1e-7f);
        // Mounting moves the bones out of the rig and under the feet, so they are looked up
        // through the player here.
        EXPECT_EQ(player->find_child("footl/bl")->parent(), player->find_child("footl"));
        EXPECT_TRUE(player->find_child("footr/br"));
        hold("w");
        step_frames(5);
        EXPECT_GT(bike->wheelColliders[2]->motor_torque, 0.0f);
        release("w");
        bike->f_deactivate();
        EXPECT_FALSE(bike->active);
        EXPECT_FALSE(pedals_collide());
        // No frame runs between the dismount and these checks, so f_deactivate itself has to clear
        // the torque that the held key built up.
        EXPECT_EQ(bike->wheelColliders[0]->motor_torque, 0.0f);
        EXPECT_EQ(bike->wheelColliders[2]->motor_torque, 0.0f);
        const object* bl = bike_obj->find_child("rig/bl");
        ASSERT_TRUE(bl);
        // The bone has to be back under the rig at the local position it was spawned with,
        // although its parent changed twice.
        EXPECT_LT(glm::distance(bl->transform().local_position(), vec3(0.1f, 0.3f, 0.0f)), 1e-5f);
        EXPECT_EQ(bike_obj->find_child("saddle")->transform().local_position(), vec3(0.0f));
    }
}

TEST_F(CsBicycleTest, SteeringEasesToTheInputAndBackAndAParkedBicycleIgnoresIt) {
    axis("Horizontal", 1.0f);
    step_seconds(1.0f);
    EXPECT_EQ(bike->steer_angle, 0.0f);  // parked
    bike->f_activate(0.0f);
    step_seconds(1.0f);
    // Full input leads to 35 degrees, and the easing has to come within 0.05 of it in one second.
    EXPECT_NEAR(bike->steer_angle, 35.0f, 0.05f);
    EXPECT_NEAR(bike->wheelColliders[0]->steer_angle, bike->steer_angle, 1e-5f);
    // Only the first of the two wheels at the front position steers; the second stays straight.
    EXPECT_EQ(bike->wheelColliders[1]->steer_angle, 0.0f);
    axis("Horizontal", 0.0f);
    step_seconds(1.0f);
    EXPECT_NEAR(bike->steer_angle, 0.0f, 0.05f);
}

}  // namespace
}  // namespace game
