/*
 * Moves a cabin by hand through the heights where its doors and the platform gates react, and
 * moves a loose ball in and out of two carriers. SetUp builds the platform gates and one cabin
 * with a trigger box. The tests then set positions, let frames run so the triggers and animations
 * advance, and read the step fields and local positions. The door test is one continuous sequence:
 * each stage starts from the state the previous one left.
 */
#include "game/world/cs_fw_trigger.h"

#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "game/world/cs_fw_gates.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

class CsFwTriggerTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The doors start inactive and g1 starts at x 0.3, so the first frame has visible work to
        // do: it must show the doors and put the gate at its closed place. The gate fields hold
        // full paths from the root object.
        base = &spawn(R"({"name": "cabins", "children": [
            {"name": "obj_entrance", "components": [{"type": "cs_fw_gates",
               "gate1": "cabins/obj_entrance/g1", "gate2": "cabins/obj_entrance/g2",
               "gate3": "cabins/obj_entrance/g3", "gate4": "cabins/obj_entrance/g4"}],
             "children": [{"name": "g1", "position": [0.3, 0, 0]}, {"name": "g2"}, {"name": "g3"},
                          {"name": "g4"}]},
            {"name": "obj_cabin0", "position": [0, 5, 0], "children": [
              {"name": "obj_fw_door", "active": false}, {"name": "obj_fw_door1", "active": false},
              {"name": "trigger_fw", "components": [
                {"type": "box_collider", "is_trigger": true, "size": [1, 1, 1]},
                {"type": "cs_fw_trigger"}]}]}]})");
        cabin = base->find_child("obj_cabin0");
        trigger = cabin->find_child("trigger_fw")->get<cs_fw_trigger>();
        gates = base->find_child("obj_entrance")->get<cs_fw_gates>();
    }
    // Local positions leave out the cabin's own movement, so only the sliding of a door shows.
    vec3 door(const char* name) { return cabin->find_child(name)->transform().local_position(); }
    vec3 gate() { return base->find_child("obj_entrance/g1")->transform().local_position(); }

    object* base = nullptr;
    object* cabin = nullptr;
    cs_fw_trigger* trigger = nullptr;
    cs_fw_gates* gates = nullptr;
};

TEST_F(CsFwTriggerTest, DoorsAndGatesOpenAtThePlatformAndCloseAsTheCabinLeaves) {
    step_frames(1);
    EXPECT_TRUE(cabin->find_child("obj_fw_door")->active_self());
    // Gates report 2 both here, before they have ever moved, and later when fully open, so the
    // step alone does not tell open from closed. The position has to be checked as well.
    EXPECT_EQ(gates->step, 2);
    EXPECT_EQ(gate(), vec3(0.0f));  // closed, though idle

    cabin->transform().set_position({0.0f, 0.9f, 0.0f});  // exactly at the edge: nothing
    step_seconds(1.0f);
    EXPECT_EQ(trigger->step, 0);
    EXPECT_EQ(gates->step, 2);

    cabin->transform().set_position({0.0f, 0.5f, 0.0f});
    // After 0.3 s the gates are still moving, at step 1. The further 1.5 s lets doors and gates
    // finish, and both then report 2.
    step_seconds(0.3f);
    EXPECT_EQ(gates->step, 1);
    step_seconds(1.5f);
    EXPECT_EQ(trigger->step, 2);
    EXPECT_EQ(door("obj_fw_door"), vec3(0.1f, 0.0f, 1.45f));
    EXPECT_EQ(door("obj_fw_door1"), vec3(-0.1f, 0.0f, -1.45f));
    EXPECT_EQ(gates->step, 2);
    EXPECT_EQ(gate(), gates->move_target);

    // Leaving runs the same course backwards: step 3 while closing, then 0 with everything back at
    // the local origin.
    cabin->transform().set_position({0.0f, 3.0f, 0.0f});
    step_seconds(0.3f);
    EXPECT_EQ(trigger->step, 3);
    EXPECT_EQ(gates->step, 3);
    step_seconds(1.5f);
    EXPECT_EQ(trigger->step, 0);
    EXPECT_EQ(door("obj_fw_door"), vec3(0.0f));
    EXPECT_EQ(gates->step, 0);
    EXPECT_EQ(gate(), vec3(0.0f));
}

// A body inside the trigger becomes a child of the trigger's parent and has its interpolation
// switched off; on leaving it gets no parent and its earlier interpolation again.
TEST_F(CsFwTriggerTest, LooseBodiesRideInCabinsAndOnTheMerryGoRound) {
    spawn(R"({"name": "mgr_rot", "position": [20, 0, 0], "children": [
        {"name": "trigger_mgr", "components": [
          {"type": "box_collider", "is_trigger": true, "size": [4, 1, 4]},
          {"type": "cs_mgr_trigger"}]}]})");
    struct row {
        vec3 at;
        object* carrier;
    } rows[] = {{{0.0f, 5.0f, 0.0f}, cabin}, {{20.0f, 0.0f, 0.0f}, w().find("mgr_rot")}};
    for (const row& r : rows) {
        object& ball = spawn(R"({"name": "obj_ball", "components": [
            {"type": "sphere_collider", "radius": 0.1},
            {"type": "rigidbody", "use_gravity": false, "interpolation": "interpolate"}]})");
        // Ten units along z is outside both boxes, whose half depths are 0.5 and 2, so the later
        // move to the centre is a real entry.
        ball.transform().set_position(r.at + vec3(0.0f, 0.0f, 10.0f));
        step_frames(2);
        ball.transform().set_position(r.at);
        step_frames(3);
        EXPECT_EQ(ball.parent(), r.carrier);
        const auto* rb = ball.get<engine::rigidbody>();
        EXPECT_EQ(rb->interpolation, engine::rigidbody_interpolation::none);
        ball.transform().set_position(r.at + vec3(0.0f, 0.0f, 10.0f));
        step_frames(3);
        EXPECT_EQ(ball.parent(), nullptr);
        EXPECT_EQ(rb->interpolation, engine::rigidbody_interpolation::interpolate);
        w().destroy(&ball);
    }
}

}  // namespace
}  // namespace game
