/*
 * Sends a ride carrying the avatar into the trigger at the end of the water slide, once for each
 * kind of seat, and checks the camera lock and the score. The name of the avatar's parent decides
 * whether the ride ends and how much it is worth. The points also need an obj_chara on the same
 * seat.
 */
#include "game/world/cs_wslide.h"

#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/avatar/camera_mode.h"
#include "game/avatar/cs_camera.h"
#include "game/core/cs_main.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using engine::object;

class CsWslideTest : public testing::GameTest {};

TEST_F(CsWslideTest, TheSeatedAvatarEndsTheRideAndOnlyAPartnerAboardScoresIt) {
    start();
    cs_main::player.gfref = 2;
    // The third row ends the ride but scores nothing for want of a partner. The bench has a
    // partner but is not a slide seat, so it does neither.
    struct row {
        const char* seat;
        bool partner;
        float score;
    } rows[] = {{"trigger_swimring", true, 2.0f},
                {"trigger_rc", true, 3.0f},
                {"trigger_swimring2", false, 0.0f},
                {"trigger_bench", true, 0.0f}};
    // One end trigger serves all the rows; only the rides are built and destroyed.
    spawn(R"({"name": "slide_end", "components": [
        {"type": "box_collider", "is_trigger": true, "size": [2, 2, 2]}, {"type": "cs_wslide"}]})");
    for (const row& r : rows) {
        // The ride starts 10 units off, outside the box, and its seat collider is disabled so that
        // its enabling at the end can be seen.
        object& ride = spawn(R"({"name": "obj_swimring", "position": [0, 0, 10], "components": [
            {"type": "rigidbody", "is_kinematic": true}], "children": [
            {"name": ")" + std::string(r.seat) +
                             R"(", "components": [
              {"type": "sphere_collider", "is_trigger": true, "enabled": false}], "children": [
              {"name": "obj_player", "components": [
                {"type": "box_collider", "is_trigger": true, "size": [0.5, 0.5, 0.5]}]}]}]})");
        object* seat = ride.find_child(r.seat);
        if (r.partner) spawn(R"({"name": "obj_chara"})").set_parent(seat, false);
        // Each row sets the lock again, since the one before may have freed it.
        cs_camera::camera_lock = camera_mode::water_slide;
        const float before = cs_main::girls[2].score;
        step_frames(2);
        ride.transform().set_position({0.0f, 0.0f, 0.0f});
        step_seconds(2.5f);
        const bool ends = std::string(r.seat) != "trigger_bench";
        EXPECT_EQ(cs_camera::camera_lock == camera_mode::free, ends) << r.seat;
        EXPECT_EQ(cs_main::girls[2].score, before + r.score) << r.seat;
        // For this seat the end of the ride also switches the seat's collider on and gives the
        // body a drag of 3.
        if (std::string(r.seat) == "trigger_swimring") {
            EXPECT_TRUE(seat->get<engine::sphere_collider>()->enabled());
            EXPECT_EQ(ride.get<engine::rigidbody>()->drag, 3.0f);
        }
        w().destroy(&ride);
        step_frames(1);
    }
}

}  // namespace
}  // namespace game
