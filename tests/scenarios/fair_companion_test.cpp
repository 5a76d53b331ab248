// The companion at the fair, played in the park scene: into the pool after the avatar and
// swimming beside it, on the horse next to the avatar's, and seated with it in a wheel's cabin.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/world/cs_mgr.h"
#include "tests/scenarios/arrival_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

using FairCompanionTest = testing::ParkWithHerTest;

// Runs once for each of three body sizes. She is first brought to swim, then watched for 600
// frames, in which neither her posture nor her height may leave the swimming range.
TEST_F(FairCompanionTest, BesideTheSwimmingAvatarSheKeepsSwimmingOnTheSurface) {
    auto* her = chara->get<cs_chara>();
    // Each body size moves the depth at which she swims and stands; she floats the same.
    for (float bscale : {0.0f, 0.05f, 0.1f}) {
        SCOPED_TRACE(bscale);
        her->bscale = bscale;
        // Both are put back at the start of each round, so a body size doesn't begin where the
        // last one drifted to.
        put(player, {8.0f, -0.8f, 6.0f});
        put(chara, {9.0f, -1.3f, 6.0f});
        // The count below starts only after she swims; otherwise the frames of her going under
        // would be taken for standing up.
        ASSERT_TRUE(run_until([] { return cs_chara::sit_state == posture::swimming; }, 300))
            << "she never went under";
        // Floating must not lift her feet out of swimming depth: she stays a swimmer.
        int stood = 0;
        // Both start outside the expected band, so the first sample replaces them: at y = -1.2,
        // lowest goes from 0 to -1.2 and highest from -10 to -1.2.
        float lowest = 0.0f, highest = -10.0f;
        for (int i = 0; i < 10 * 60; ++i) {
            step_frames(1);
            // Counted on each frame, because a look at the end alone would miss a short stand
            // between two swims.
            if (cs_chara::sit_state != posture::swimming) ++stood;
            const float y = chara->transform().position().y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
        EXPECT_EQ(stood, 0) << "she stood up in deep water";
        EXPECT_EQ(cs_chara::behavior, "swim");
        EXPECT_GT(lowest, -1.6f) << "she sank to the floor of the pool";
        EXPECT_LT(highest, -0.9f) << "she bobbed out of the water";
    }
}

TEST_F(FairCompanionTest, SheFollowsTheSwimmingAvatarFromThePathIntoThePool) {
    // She starts about 9.5 units from the avatar, well outside the 4 units accepted below, so she
    // has to cover the distance herself.
    put(chara, {11.0f, 0.0f, -3.0f});  // on the path beside the pool
    put(player, {8.0f, -0.8f, 6.0f});
    ASSERT_TRUE(run_until([] { return cs_body::sit_state == posture::swimming; }, 300));
    EXPECT_TRUE(run_until(
        [&] {
            // All three must hold in the same frame: swimming at the edge, or being near while
            // still on her feet, doesn't count.
            return cs_chara::sit_state == posture::swimming && cs_chara::behavior == "swim" &&
                   glm::distance(chara->transform().position(), player->transform().position()) <
                       4.0f;
        },
        20 * 60))
        << "she stopped at " << chara->transform().position().x << ", "
        << chara->transform().position().z << " in posture " << cs_chara::sit_state;
}

TEST_F(FairCompanionTest, OnTheMerryGoRoundSheTakesTheNextHorseAndTheRideStarts) {
    object* seat = w().find("obj_carousel/mgr_rot/horses/obj_horse0/trigger_horse");
    ASSERT_NE(seat, nullptr);
    const engine::transform& t = seat->transform();
    const vec3 at = t.position() + t.right() * 0.6f;
    // Beside the seat and not on it, since f_sit has to find the horse and take the avatar there.
    put(player, {at.x, 0.3f, at.z});
    put(chara, {at.x + 1.5f, 0.0f, at.z - 3.0f});
    step_frames(2);
    player->get<cs_body>()->f_sit();
    ASSERT_TRUE(run_until([] { return cs_body::sit_state == posture::riding; }, 400));
    ASSERT_TRUE(run_until(
        [&] {
            // She may have no parent before she mounts, so the pointer is tested before its name
            // is read.
            const object* p = chara->parent();
            return cs_chara::sit_state == posture::riding && p && p->name == "trigger_horse";
        },
        20 * 60))
        << "she is in posture " << cs_chara::sit_state << ", " << cs_chara::behavior << ", under "
        << (chara->parent() ? chara->parent()->name : std::string("the scene"));
    // The horses' triggers share one name, so the wait above would also accept the avatar's horse.
    // Comparing the objects rules that out.
    EXPECT_NE(chara->parent(), seat) << "she took the avatar's own horse";

    const object* entry = seat->find_child("trigger_menu");
    ASSERT_NE(entry, nullptr) << "the horse has no seat menu";
    // The menu hangs in the world, so its place is projected to the screen right before the tap,
    // with the camera as it stands now.
    const vec3 menu = engine::camera::main()->world_to_screen_point(entry->transform().position());
    tap(menu.x, menu.y);
    step_frames(2);
    // Fatal on failure, because the yes button tapped next answers whichever request is pending.
    ASSERT_EQ(cs_main::req_action, "mgrreq");
    ASSERT_TRUE(tap_ui("gui_main/gui_misc/gui_req/gui_req_ok"));
    auto* ride = w().find("obj_carousel/mgr_rot")->get<cs_mgr>();
    // The ride rests at step 0, so leaving it is the sign of the start.
    EXPECT_TRUE(run_until([&] { return ride->step != 0; }, 300)) << "the ride did not start";
}

TEST_F(FairCompanionTest, InTheWheelsCabinSheSitsWithTheAvatarAndOffersTheDate) {
    object* seat = w().find("obj_ferris_wheel/cabins/obj_cabin8/trigger_fw");
    ASSERT_NE(seat, nullptr);
    const engine::transform& t = seat->transform();
    const vec3 at = t.position() + t.right() * 0.6f;
    put(player, {at.x, 0.3f, at.z});
    put(chara, {at.x + 1.0f, 0.0f, at.z - 2.0f});
    step_frames(2);
    player->get<cs_body>()->f_sit();
    ASSERT_TRUE(run_until([] { return cs_body::sit_state == posture::seated; }, 400));
    // Read after the avatar sits, when it has been made a child of the cabin. Her parent is
    // compared with this object.
    const object* cabin = player->parent();
    // Without this check a missing cabin would match a companion who has no parent either, and the
    // wait below could pass on two null pointers.
    ASSERT_NE(cabin, nullptr);
    // She is brought in once the doors have closed behind the avatar.
    ASSERT_TRUE(run_until(
        [&] {
            return chara->parent() == cabin && cs_chara::sit_state == posture::seated &&
                   cs_chara::behavior == "fw";
        },
        30 * 60))
        << "she is in posture " << cs_chara::sit_state << ", " << cs_chara::behavior << ", under "
        << (chara->parent() ? chara->parent()->name : std::string("the scene"));

    const object* entry = seat->find_child("trigger_menu");
    ASSERT_NE(entry, nullptr) << "the cabin seat has no seat menu";
    const vec3 menu = engine::camera::main()->world_to_screen_point(entry->transform().position());
    tap(menu.x, menu.y);
    step_frames(2);
    // The same kind of seat menu as on the horse, but with her in the cabin it must raise the date
    // request instead of the ride's.
    EXPECT_EQ(cs_main::req_action, "datereqfw");
}

}  // namespace
}  // namespace game
