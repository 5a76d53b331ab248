// The sliding door: requests, the slide and its end positions, locks, and walking into a
// closing door.
#include "game/world/cs_door.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/math.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using engine::vec3;

// The tests read door_state as 0 for closed, 1 for opening, 2 for open and 3 for closing.
class CsDoorTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        frame_delta = 0.02f;  // one physics step a frame
    }

    // A door turned 90 degrees, so that its right-hand direction is world -z.
    cs_door& door(const std::string& fields = "") {
        // The extra fields are pasted straight after the type, so a non-empty string has to begin
        // with a comma.
        obj = &spawn(R"({"name": "obj_door", "position": [1, 0, 2], "rotation": [0, 90, 0],
            "components": [{"type": "cs_door")" +
                     fields + R"(},
              {"type": "box_collider", "is_trigger": true, "size": [1, 2, 1]}]})");
        step_frames(1);
        return *obj->get<cs_door>();
    }

    // Points at the door spawned last. Earlier ones stay in the world, so a test that calls door()
    // repeatedly checks only the newest.
    engine::object* obj = nullptr;
};

TEST_F(CsDoorTest, ASecondRequestDuringTheCooldownIsRefusedAndTheDoorEndsExactlyOpen) {
    cs_door& d = door();
    d.f_door();
    // Five frames are 0.1 seconds, which is still inside the cooldown.
    step_frames(5);
    d.f_door();  // would close it, were it taken
    step_frames(40);
    EXPECT_EQ(d.door_state, 2);
    const vec3 right = obj->transform().right();
    // The door slides 1.4 units against its right-hand direction. That direction is world -z here,
    // so z goes from 2 to 3.4. The comparison is exact, so the slide has to finish on the end
    // position itself and not merely near it.
    const vec3 open = vec3(1, 0, 2) + -1.4f * right;
    EXPECT_EQ(obj->transform().position(), open);
    EXPECT_NEAR(open.z, 3.4f, 1e-5f);

    d.f_door();
    step_frames(40);
    EXPECT_EQ(d.door_state, 0);
    EXPECT_EQ(obj->transform().position(), vec3(1, 0, 2));
}

TEST_F(CsDoorTest, LockedOrImmovableDoorsNeverMove) {
    // Each of the three settings alone has to keep the door shut: either lock value, or a move
    // target of 0.
    for (const char* fields :
         {R"(, "door_lock": "1")", R"(, "door_lock": "90301")", R"(, "move_target": 0)"}) {
        cs_door& d = door(fields);
        d.f_door();
        step_frames(40);
        EXPECT_EQ(d.door_state, 0) << fields;
        EXPECT_EQ(obj->transform().position(), vec3(1, 0, 2)) << fields;
    }
}

TEST_F(CsDoorTest, ARequestWhileClosingKeepsItClosingButWalkingInReopensIt) {
    cs_door& d = door();
    d.f_door();
    step_frames(40);
    d.f_door();
    // Twelve frames are 0.24 seconds, enough to start closing but not to finish.
    step_frames(12);
    ASSERT_EQ(d.door_state, 3);
    d.f_door();  // a moving door only renews its cooldown
    step_frames(1);
    EXPECT_EQ(d.door_state, 3);

    // The untagged walker has to come first: it must leave the door closing, so that the player
    // then finds it in state 3 and can reopen it.
    for (const char* tag : {"Untagged", "Player"}) {
        engine::object& walker = spawn(R"({"name": "walker", "tag": ")" + std::string(tag) +
                                       R"(", "position": [1, 0, 6], "components": [
            {"type": "rigidbody", "use_gravity": false, "is_kinematic": true},
            {"type": "sphere_collider", "radius": 0.3}]})");
        step_frames(1);
        // The walker spends one frame away from the door before it is moved there, so that it
        // enters the trigger instead of starting inside it.
        walker.transform().set_position(obj->transform().position());
        step_frames(2);
        EXPECT_EQ(d.door_state, std::string(tag) == "Player" ? 1 : 3) << tag;
        w().destroy(&walker);
        step_frames(1);
    }
    step_frames(40);
    EXPECT_EQ(d.door_state, 2);
    // Reopening from halfway has to end at the usual open position, not 1.4 units beyond the point
    // where the door turned round.
    EXPECT_EQ(obj->transform().position(), vec3(1, 0, 2) + -1.4f * obj->transform().right());
}

}  // namespace
}  // namespace game
