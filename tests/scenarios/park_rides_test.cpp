// The park's water and rides as a player meets them: a dive into the pool and out again by an
// exit, a seat on each ride, and a full run of the roller coaster round its circuit.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/registry.h"
#include "game/world/cs_cart.h"
#include "game/world/cs_fw_gates.h"
#include "game/world/cs_fw_trigger.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

// Fixture that boots the game, waits for the start scene, travels to the park and keeps the avatar
// and its body component for the tests. Each test then places the avatar or starts a ride directly
// and polls the game's state frame by frame, with a frame limit on each wait so that a stuck ride
// fails instead of hanging.
class ParkRidesTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        ASSERT_TRUE(load_scene("boot"));
        // Travel is requested only once the start scene is in and the loader is idle, so the two
        // loads do not overlap.
        ASSERT_TRUE(run_until([&] { return idle() && w().is_scene_loaded("scene_start"); }, 600));
        cs_loader::f_travel("scene_park");
        ASSERT_TRUE(run_until([&] { return idle() && w().is_scene_loaded("scene_park"); }, 600));
        player = w().find("obj_player");
        ASSERT_NE(player, nullptr);
        body = player->get<cs_body>();
        ASSERT_NE(body, nullptr);
    }
    bool idle() {
        // Idle needs both signs: no load kind pending and the loading screen's alpha at exactly
        // -1. An alpha of 0 still counts as busy.
        return cs_loader::load_kind.empty() &&
               w().find("loader")->get<cs_loader>()->gui_loading_alpha == -1.0f;
    }
    void put_player(const vec3& at) {
        player->transform().set_position(at);
        // A teleport alone would keep the speed of the earlier movement, and the avatar would
        // drift off the chosen spot.
        if (auto* rb = player->get<engine::rigidbody>()) rb->set_velocity(vec3(0.0f));
        step_frames(2);
    }

    object* player = nullptr;
    cs_body* body = nullptr;
};

TEST_F(ParkRidesTest, APlayerInThePoolSwimsAndClimbsOutByAnExit) {
    object* exit = w().find("obj_pool/trigger_swimup1");
    ASSERT_NE(exit, nullptr);
    const vec3 spot = exit->find_child("trigger_spot")->transform().position();
    const vec3 deck = exit->transform().position();
    // The offset is in world axes, so it suits this exit's placement only: 0.8 along x from the
    // spot and 0.8 below it.
    put_player(spot + vec3(0.8f, -0.8f, 0.0f));
    player->transform().set_rotation(exit->transform().rotation());  // facing out of the pool
    ASSERT_TRUE(run_until([] { return cs_body::sit_state == posture::swimming; }, 300))
        << "the pool is too shallow to swim in";

    // The button is pressed only after the exit has become the current action target.
    ASSERT_TRUE(run_until([&] { return cs_main::action_trigger.get() == exit; }, 300))
        << "the exit is out of a swimmer's reach";
    w().find("gui_main")->get<cs_main>()->f_action_btn();
    ASSERT_TRUE(run_until([] { return cs_body::sit_state == posture::standing; }, 600));
    // One more second after standing up lets a slide back into the water show in the position read
    // next.
    step_seconds(1.0f);
    const vec3 at = player->transform().position();
    // Both heights are set to zero, so this measures only the distance across the ground; the
    // height has its own check.
    EXPECT_LT(glm::distance(vec3(at.x, 0.0f, at.z), vec3(deck.x, 0.0f, deck.z)), 0.5f);
    EXPECT_GT(at.y, -0.1f) << "the avatar fell back into the water";
}

TEST_F(ParkRidesTest, EveryRideSeatsTheAvatarFromTheFloorBesideIt) {
    struct row {
        const char* seat;
        // Signed distances: 0.6 right stands at the seat's right side, while -0.6 ahead, as on the
        // seesaw, stands behind it.
        float right, ahead;  // where the avatar stands, in the seat's axes
        float floor;
    } rows[] = {
        // The cabin at the platform when the park opens; the wheel has barely turned yet.
        {"obj_ferris_wheel/cabins/obj_cabin8/trigger_fw", 0.6f, 0.0f, 0.3f},
        {"obj_carousel/mgr_rot/horses/obj_horse0/trigger_horse", 0.6f, 0.0f, 0.3f},
        {"obj_coaster_ride/obj_coaster/obj_cart/trigger_rc", 0.6f, 0.0f, 0.0f},
        {"obj_playground/obj_swing/anchor/obj_buranko1/trigger_swing", 0.0f, 0.5f, 0.0f},
        {"obj_playground/obj_seesaw/obj_saw_board/anchor/trigger_saw", 0.0f, -0.6f, 0.0f},
        {"obj_playground/obj_rocking_horse/obj_rhorse/trigger_rhorse", 0.6f, 0.0f, 0.0f},
        {"obj_bicycle/frame/trigger_bicycle", 0.6f, 0.0f, 0.0f},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.seat);
        object* seat = w().find(r.seat);
        ASSERT_NE(seat, nullptr);
        const engine::transform& t = seat->transform();
        const vec3 at = t.position() + t.right() * r.right + t.forward() * r.ahead;
        // Only x and z come from the seat; the height is the row's floor, so a raised or tilted
        // seat does not lift the avatar's feet.
        put_player({at.x, r.floor, at.z});
        body->f_sit();
        // The avatar rides along as a child of the seat or, in a wheel's cabin, of the cabin.
        auto carried = [&] {
            // Climbs from the seat through its ancestors. An avatar without a parent never
            // matches, because the loop ends before p is null.
            for (const object* p = seat; p; p = p->parent())
                if (p == player->parent()) return true;
            return false;
        };
        // A failed expectation does not end the test, so the reset below still runs and the
        // remaining rides are tried.
        EXPECT_TRUE(run_until(
            [&] {
                return carried() &&
                       posture::any_of(cs_body::sit_state, {posture::seated, posture::riding});
            },
            400))
            << "posture " << cs_body::sit_state << ", under "
            << (player->parent() ? player->parent()->name : std::string("the scene"));
        body->f_sit();
        run_until([] { return cs_body::sit_state == posture::standing; }, 400);
        // The wait above may time out unnoticed, so parent and posture are reset by force; the
        // posture is static and would otherwise carry over into the next row.
        player->set_parent(nullptr, true);
        cs_body::sit_state = posture::standing;
    }
}

TEST_F(ParkRidesTest, TheFerrisWheelsLowestCabinOpensItsDoorsAndThePlatformGates) {
    object* cabin = w().find("obj_ferris_wheel/cabins/obj_cabin8");
    ASSERT_NE(cabin, nullptr);
    auto* doors = cabin->find_child("obj_fw_trigger")->get<cs_fw_trigger>();
    auto* gates = w().find("obj_ferris_wheel/cabins/obj_entrance")->get<cs_fw_gates>();
    ASSERT_NE(gates, nullptr);
    // Waiting for step 2 first gives the later wait for step 0 its meaning, since doors that never
    // opened could pass it at once.
    ASSERT_TRUE(run_until([&] { return doors->step == 2; }, 300)) << "the doors stay shut";
    EXPECT_NE(cabin->find_child("obj_fw_door")->transform().local_position(), vec3(0.0f));
    EXPECT_NE(gates->gate1->transform().local_position(), vec3(0.0f));
    // The cabin rises away from the platform and shuts behind it.
    ASSERT_TRUE(run_until([&] { return doors->step == 0; }, 50 * 40)) << "the doors stay open";
    // The comparison is exact: the door must return fully to its local origin, not just near it.
    EXPECT_EQ(cabin->find_child("obj_fw_door")->transform().local_position(), vec3(0.0f));
}

TEST_F(ParkRidesTest, TheCoasterRunsItsCircuitWithTheLiftAndComesHomeToTheStation) {
    object* train = w().find("obj_coaster_ride/obj_coaster");
    ASSERT_NE(train, nullptr);
    auto* cart = train->get<cs_cart>();
    ASSERT_NE(cart, nullptr);
    // Taken before the start, as the reference for the distance, the climb and the return.
    const vec3 station = train->transform().position();
    cart->f_rc_start();
    step_seconds(6.0f);
    EXPECT_EQ(cart->cart_step, 2);
    EXPECT_TRUE(cart->lift_sound->is_playing()) << "the lift hill's sound did not start";
    // Brings the run to about 26 seconds, when the train must be off the lift, over 5 units away,
    // more than 2 above the station and still moving.
    step_seconds(20.0f);
    EXPECT_FALSE(cart->lift_sound->is_playing()) << "the lift hill's sound did not stop";
    const vec3 out = train->transform().position();
    EXPECT_GT(glm::distance(out, station), 5.0f);
    EXPECT_GT(out.y, station.y + 2.0f) << "no hill on the circuit";
    EXPECT_GT(glm::length(train->get<engine::rigidbody>()->velocity()), 1.0f);
    // Step 0 marks the end of the run, with up to 3000 frames allowed for it.
    ASSERT_TRUE(run_until([&] { return cart->cart_step == 0; }, 50 * 60));
    EXPECT_LT(glm::distance(train->transform().position(), station), 0.2f);
    // Checked last so that messages logged during the whole circuit count.
    EXPECT_FALSE(logged_containing("names no object"));
}

}  // namespace
}  // namespace game
