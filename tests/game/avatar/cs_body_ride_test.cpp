// Seats and rides: sitting down on each kind of seat, the refusals, arriving and getting off
// again, riding a moving seat as its kinematic child, and the way out of the Ferris wheel.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_gui_btns.h"
#include "game/dialogue/ui_bridge.h"
#include "game/world/buoyancy.h"
#include "game/world/cs_bicycle.h"
#include "game/world/cs_cart.h"
#include "game/world/cs_mgr.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

// Each test gets its own floor and avatar, then drives everything through one entry, f_sit, which
// serves as the button for sitting down and for getting up. The result is read from
// cs_body::sit_state, which belongs to the class and not to the instance, so tests that run
// several rows in one scene have to put it back by hand between rows.
class SeatTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        start();
        cs_main::gui_state = "none";
        // A centre at -0.1 with a height of 0.2 puts the walking surface at y 0, the height the
        // avatar starts from and the obstacles in the ground test are measured against.
        spawn(R"({"name": "obj_floor", "position": [0, -0.1, 0], "scale": [40, 0.2, 40],
                  "components": [{"type": "box_collider"}]})");
        // The capsule is 1.6 high around a centre at 0.8, so it spans 0 to 1.6 and the object's
        // own position is at the feet. Positions compared in the tests are therefore foot
        // positions.
        player_ = &spawn(R"({"name": "obj_player", "layer": 8, "components": [
            {"type": "rigidbody", "mass": 60, "drag": 5, "angular_drag": 5, "constraints": 80},
            {"type": "capsule_collider", "friction": 0, "radius": 0.42, "height": 1.6,
             "center": [0, 0.8, 0]},
            {"type": "cs_body"}, {"type": "cs_clothes"}, {"type": "cs_customize"}]})");
        body_ = player_->get<cs_body>();
        rb_ = player_->get<engine::rigidbody>();
        step_frames(1);
    }
    // A seat trigger in reach just ahead of the avatar, with the given children.
    engine::object& seat(const std::string& name, const std::string& children = "[]",
                         const std::string& extra = "") {
        // The JSON is glued together without escaping. Children must be a complete array, and
        // extra is inserted right after the position, so it has to begin with a comma, as the
        // rotation in the refusal rows does.
        return spawn(R"({"name": ")" + name +
                     R"(", "tag": "tag_bench", "position": [0, 0.45, 0.3])" + extra +
                     R"(, "components": [{"type": "box_collider", "is_trigger": true,
                     "size": [0.5, 0.1, 0.5]}], "children": )" +
                     children + "}");
    }
    // A hidden box counts as no line, even if its text element still holds an earlier message.
    std::string line() {
        return shown("gui_mess") ? ui::text_of(&at("gui_mess/gui_mess_text")) : std::string();
    }
    // The whole shown text must equal the entry in the message data, so this suits keys whose text
    // is displayed unchanged, with nothing filled in.
    bool said(const std::string& key) {
        return line() ==
               cs_main::index(cs_main::data_doc::message).find(key).child("text").text().get();
    }
    // Hiding the box between steps keeps a line from an earlier press from satisfying the next
    // check, and resetting gui_state lets the next press start from the same state as the first.
    void quiet() {
        at("gui_mess").set_active(false);
        cs_main::gui_state = "none";
    }
    // Gives up after the given number of frames and returns false, so callers wrap it in
    // ASSERT_TRUE to stop before checking positions that depend on having arrived.
    bool reach(int posture, int frames = 300) {
        return run_until([&] { return cs_body::sit_state == posture; }, frames);
    }
    engine::vec3 pos() const { return player_->transform().position(); }

    // These point into objects the world owns. They are fetched once in SetUp and stay usable
    // because no test destroys the avatar.
    engine::object* player_ = nullptr;
    cs_body* body_ = nullptr;
    engine::rigidbody* rb_ = nullptr;
};

// Follows the full cycle of postures: 5 while walking to the seat, 1 once seated, 2 while getting
// off and 0 when standing. The menu trigger follows the button, not the arrival: it is switched on
// at the first press and off at the second.
TEST_F(SeatTest, ABenchSeatsTheAvatarShowsItsMenuAndLetsItUpAgain) {
    engine::object& bench = seat("trigger_bench", R"([{"name": "trigger_menu", "active": false,
        "components": [{"type": "cs_trigger_menu"}]}])");
    body_->f_sit();
    EXPECT_EQ(cs_body::sit_state, 5);
    // The bench is recorded at the press, while the avatar is still on its way. On leaving it is
    // likewise cleared at the press, before posture 0 is reached.
    EXPECT_EQ(cs_main::bench_spot.get(), &bench);
    EXPECT_TRUE(bench.find_child("trigger_menu")->active_self());
    ASSERT_TRUE(reach(1));
    EXPECT_TRUE(rb_->is_kinematic);
    EXPECT_NEAR(pos().z, 0.58f, 0.01f);  // 0.28 ahead of the seat
    step_frames(2);                      // the walk-to's last count runs out
    body_->f_sit();
    EXPECT_EQ(cs_body::sit_state, 2);
    EXPECT_EQ(cs_main::bench_spot.get(), nullptr);
    EXPECT_FALSE(bench.find_child("trigger_menu")->active_self());
    ASSERT_TRUE(reach(0));
    EXPECT_FALSE(rb_->is_kinematic);
    EXPECT_EQ(body_->target_bench.get(), nullptr);
}

// Each row presses the button once from standing. Posture 5 means the seat was accepted; a refusal
// must leave posture 0 and show its own line. Several rows differ in just one respect, such as the
// same item being accepted on a bench but refused on a chair.
TEST_F(SeatTest, RefusalsKeepTheAvatarStanding) {
    struct row {
        const char* what;
        const char* seat;
        const char* hand;
        const char* occupant;  // spawned on the seat, empty for none
        float tilt;            // degrees the seat leans
        const char* key;       // the line shown, empty when it sits
    } rows[] = {
        {"the watering can stays up", "trigger_bench", "90703", "", 0, "handsfull"},
        {"a float, by its category", "", "90601", "", 0, "handsfull"},
        {"an item on a bench", "trigger_bench", "33001", "", 0, ""},
        {"an item on a chair", "trigger_chair", "33001", "", 0, "handsfull"},
        {"she shares a bench", "trigger_bench", "0", R"("name": "obj_chara", "layer": 11)", 0, ""},
        {"she takes a chair", "trigger_chair", "0", R"("name": "obj_chara", "layer": 11)", 0,
         "cantsit"},
        {"a held item lies there", "trigger_bench", "0", R"("name": "obj_bag", "layer": 12)", 0,
         "cantsit"},
        {"a leaning seat", "trigger_chair", "0", "", 20, "notnow"},
        {"a low table without its spot", "trigger_table", "0", "", 0, "cantsit"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        engine::object* s = nullptr;
        // An empty name spawns no seat at all, so in the float row the refusal has to come from
        // what is held. The tilt is a rotation about x, written for every seat, and is 0 in the
        // rows that are not about leaning.
        if (*r.seat)
            s = &seat(r.seat, "[]", R"(, "rotation": [)" + std::to_string(r.tilt) + ", 0, 0]");
        engine::object* o = nullptr;
        // The occupant's centre is at 0.95, half a unit above the seat's 0.45, with a radius of
        // 0.1. It hovers over the seat without touching the trigger, so it is found by a check of
        // the space above.
        if (*r.occupant)
            o = &spawn(std::string("{") + r.occupant + R"(, "position": [0, 0.95, 0.3],
                "components": [{"type": "sphere_collider", "radius": 0.1}]})");
        cs_main::player.equip[8] = r.hand;
        body_->f_sit();
        if (*r.key) {
            EXPECT_TRUE(said(r.key)) << line();
            EXPECT_EQ(cs_body::sit_state, 0);
        } else {
            EXPECT_EQ(cs_body::sit_state, 5);
        }
        // An accepted row leaves a walk in progress: posture 5, a running target_pos_counter and a
        // recorded bench. All three are cleared, or the next row would start in the middle of the
        // previous one.
        quiet();
        cs_body::sit_state = 0;
        body_->target_pos_counter = 0;
        cs_main::bench_spot = {};
        if (s) w().destroy(engine::ref<engine::object>(s));
        if (o) w().destroy(engine::ref<engine::object>(o));
        step_frames(1);
    }
}

// With no seat in reach the same button sits the avatar on the ground, posture 15. The flatness
// rows show the tolerance: a box 0.004 high centred on y 0 rises 0.002 and is refused, while one
// 0.0008 high rises 0.0004, which rounds to zero at three decimals, and is accepted.
TEST_F(SeatTest, TheGroundMustBeFlatAndFreeToSitOn) {
    struct row {
        const char* what;
        const char* obstacle;  // spawned, empty for none
        bool sits;
    } rows[] = {
        {"open ground", "", true},
        {"a step under one ray", R"("position": [0.5, 0, 0], "scale": [0.3, 0.004, 0.3])", false},
        {"a thousandth rounds away", R"("position": [0.5, 0, 0], "scale": [0.3, 0.0008, 0.3])",
         true},
        {"a box beside", R"("position": [0.65, 0.3, 0], "scale": [0.1, 0.2, 0.1])", false},
        {"the companion beside",
         R"("layer": 11, "position": [0.65, 0.3, 0], "scale": [0.1, 0.2, 0.1])", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        engine::object* o = nullptr;
        // The box beside spans x 0.6 to 0.7, outside the capsule's radius of 0.42, so it is
        // refused for the room that sitting needs and not for contact. The same box on layer 11 is
        // accepted.
        if (*r.obstacle)
            o = &spawn(std::string(R"({"name": "obj_thing", )") + r.obstacle +
                       R"(, "components": [{"type": "box_collider"}]})");
        step_frames(1);
        body_->f_sit();
        EXPECT_EQ(cs_body::sit_state, r.sits ? 15 : 0);
        // Checked in both directions: a refusal must show the line, and an accepted row must not.
        EXPECT_EQ(said("cantsit"), !r.sits);
        quiet();
        cs_body::sit_state = 0;
        body_->target_pos_counter = 0;
        // Sitting may have moved the avatar and made its body kinematic. Both are undone because
        // the obstacles are placed relative to the origin.
        body_->f_disable_kinematic();
        player_->transform().set_position({0, 0, 0});
        if (o) w().destroy(engine::ref<engine::object>(o));
    }
}

// Posture 8 covers the whole approach and 6 means seated at the desk. The walk has two legs, so x
// first goes below -0.2 and then returns to 0, while z ends at 0.3 + 0.53 = 0.83.
TEST_F(SeatTest, ADeskIsApproachedSidewaysThenFromBehind) {
    engine::object& desk = seat("trigger_desk");
    body_->f_sit();
    EXPECT_EQ(cs_body::sit_state, 8);
    step_seconds(0.4f);
    EXPECT_LT(pos().x, -0.2f) << "the first leg runs along the desk to its left";
    ASSERT_TRUE(reach(6, 120));
    EXPECT_NEAR(pos().x, 0.0f, 0.02f);
    EXPECT_NEAR(pos().z, 0.83f, 0.02f);  // 0.53 behind the desk's front
    (void)desk;

    // Taken while the avatar was on its way: it gets up at once.
    cs_body::sit_state = 0;
    body_->f_disable_kinematic();
    player_->transform().set_position({0, 0, 0});
    step_frames(1);
    body_->f_sit();
    step_seconds(0.6f);
    spawn(R"({"name": "obj_chara", "layer": 11, "position": [0, 0.95, 0.3],
              "components": [{"type": "sphere_collider", "radius": 0.1}]})");
    // Waits for any change away from 8 instead of for 7, so that wrongly sitting down at 6 fails
    // on the next line at once and does not run into the frame limit.
    ASSERT_TRUE(run_until([&] { return cs_body::sit_state != 8; }, 120));
    EXPECT_EQ(cs_body::sit_state, 7);
}

// Getting off depends on the cart's step, which is held on the root above the car and the seat.
// Without a cs_cart the rider also stays seated; that row checks posture and parent but not the
// message box.
TEST_F(SeatTest, TheCoasterKeepsItsRidersWhileItRuns) {
    struct row {
        const char* what;
        int cart_step;    // -1: the cart has no cs_cart
        const char* key;  // the line shown on getting off, empty when it gets off, "-" silent
    } rows[] = {
        {"the coaster runs", 2, "notnow"},
        {"the coaster stopped", 4, ""},
        {"no cart at all", -1, "-"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        engine::object& root = spawn(R"({"name": "obj_cart", "children": [{"name": "obj_car",
            "children": [{"name": "trigger_rc", "tag": "tag_bench", "position": [0, 0.45, 0.3],
             "components": [{"type": "box_collider", "is_trigger": true, "size": [0.5, 0.1, 0.5]}]}]}]})");
        if (r.cart_step >= 0) root.add<cs_cart>().cart_step = r.cart_step;
        engine::object* s = root.find_child("obj_car/trigger_rc");
        // The ride is set up by hand, with a kinematic body, the seat as parent and posture 9, so
        // that boarding plays no part in the result.
        body_->f_enable_kinematic();
        player_->set_parent(s, true);
        cs_body::sit_state = 9;
        body_->f_sit();
        if (!*r.key) {
            EXPECT_EQ(cs_body::sit_state, 2);
            EXPECT_EQ(player_->parent(), nullptr);
        } else {
            EXPECT_EQ(cs_body::sit_state, 9);
            EXPECT_EQ(player_->parent(), s);
            if (std::string(r.key) != "-") {
                EXPECT_TRUE(said(r.key));
            }
        }
        quiet();
        // Refused rows leave the avatar a child of the seat, so it is detached before the cart is
        // destroyed.
        player_->set_parent(nullptr, true);
        body_->target_pos_counter = 0;
        w().destroy(engine::ref<engine::object>(&root));
        step_frames(1);
    }
}

// The button has to look from the trigger up past the horse and the pole to the cs_mgr on the
// root. With step at 1 the press is refused with a line; with step at 0 the same press gets the
// rider off.
TEST_F(SeatTest, AMerryGoRoundHorseWaitsForTheRideToStop) {
    engine::object& mgr = spawn(R"({"name": "obj_mgr", "components": [{"type": "cs_mgr"}],
        "children": [{"name": "obj_pole", "children": [{"name": "obj_horse", "children": [
          {"name": "trigger_horse", "tag": "tag_bench", "position": [0, 0.45, 0.3],
           "components": [{"type": "box_collider", "is_trigger": true}]}]}]}]})");
    engine::object* s = mgr.find_child("obj_pole/obj_horse/trigger_horse");
    player_->set_parent(s, true);
    cs_body::sit_state = 9;
    mgr.get<cs_mgr>()->step = 1;
    body_->f_sit();
    EXPECT_TRUE(said("notnow"));
    EXPECT_EQ(cs_body::sit_state, 9);
    quiet();
    mgr.get<cs_mgr>()->step = 0;
    body_->f_sit();
    EXPECT_EQ(cs_body::sit_state, 2);
}

// The roof's underside is at 1.7, just above the 1.6 of the standing capsule, and still blocks
// getting off. Once it is gone, one press detaches the rider and switches the bicycle off in the
// same call.
TEST_F(SeatTest, TheBicycleKeepsItsRiderUnderAnObstacle) {
    engine::object& bike = spawn(R"({"name": "obj_bicycle", "components": [{"type": "cs_bicycle"}],
        "children": [{"name": "obj_frame", "children": [
          {"name": "trigger_bicycle", "tag": "tag_bench", "position": [0, 0.45, 0.3],
           "components": [{"type": "box_collider", "is_trigger": true}]}]}]})");
    engine::object* s = bike.find_child("obj_frame/trigger_bicycle");
    body_->f_enable_kinematic();
    player_->set_parent(s, true);
    cs_body::sit_state = 9;
    engine::object& roof = spawn(R"({"name": "obj_roof", "position": [0, 1.8, 0],
        "scale": [2, 0.2, 2], "components": [{"type": "box_collider"}]})");
    step_frames(1);
    body_->f_sit();
    EXPECT_TRUE(said("poslock"));
    EXPECT_EQ(cs_body::sit_state, 9);
    quiet();
    w().destroy(engine::ref<engine::object>(&roof));
    step_frames(1);
    body_->f_sit();
    EXPECT_EQ(cs_body::sit_state, 2);
    EXPECT_EQ(player_->parent(), nullptr);
    EXPECT_FALSE(bike.get<cs_bicycle>()->active);
}

// Here a press while the board is tilted is not refused but remembered: swing_stop is raised, the
// rider stays at 9, and the move to 2 follows without a second press. Gravity is off because
// nothing in this scene holds the board up.
TEST_F(SeatTest, ASwingInMotionSettlesThenLetsItsRiderOff) {
    engine::object& frame = spawn(R"({"name": "obj_swing", "children": [
        {"name": "obj_board", "position": [0, 0.4, 0.3],
         "components": [{"type": "rigidbody", "mass": 5, "use_gravity": false}],
         "children": [{"name": "trigger_swing", "tag": "tag_bench", "position": [0, 0.05, 0],
           "components": [{"type": "box_collider", "is_trigger": true}]}]}]})");
    engine::object* board = frame.find_child("obj_board");
    body_->f_sit();
    EXPECT_EQ(cs_body::sit_state, 5);
    EXPECT_TRUE(board->get<engine::rigidbody>()->is_kinematic) << "held still while boarding";
    ASSERT_TRUE(reach(9));
    EXPECT_EQ(player_->parent(), frame.find_child("obj_board/trigger_swing"));

    board->transform().set_rotation(engine::euler(20.0f, 0.0f, 0.0f));
    step_frames(1);
    body_->f_sit();
    EXPECT_TRUE(cs_gui_btns::swing_stop);
    EXPECT_EQ(cs_body::sit_state, 9);
    ASSERT_TRUE(reach(2, 200)) << "off by itself once level";
    EXPECT_FALSE(cs_gui_btns::swing_stop);
    // The angle is taken as a signed difference from zero, so a board resting at 359.95 degrees
    // counts as -0.05 and passes.
    EXPECT_NEAR(engine::delta_angle(0.0f, engine::to_euler(board->transform().rotation()).x), 0.0f,
                0.1f);
}

// The cabin and the wheel both have kinematic bodies, and the avatar has one too, so its place
// must come from its parent alone. Any correction added per frame would build up over the 1000
// steps and show in the local position.
TEST_F(SeatTest, ARiderOnATurningCabinNeitherJittersNorDrifts) {
    engine::object& wheel = spawn(R"({"name": "obj_wheel", "position": [0, 4, 0],
        "components": [{"type": "rigidbody", "is_kinematic": true}],
        "children": [{"name": "obj_cabin", "position": [0, -3, 0],
          "components": [{"type": "rigidbody", "is_kinematic": true}],
          "children": [{"name": "trigger_fw", "tag": "tag_bench", "position": [0, 0.45, 0.3],
            "components": [{"type": "box_collider", "is_trigger": true}]}]},
          {"name": "obj_entrance", "children": [{"name": "return_spot2", "position": [5, -4, 0]}]}]})");
    engine::object* s = wheel.find_child("obj_cabin/trigger_fw");
    body_->f_enable_kinematic();
    player_->transform().set_position(s->transform().position());
    player_->set_parent(wheel.find_child("obj_cabin"), true);  // boarding seats it in the cabin
    cs_body::sit_state = 1;
    const engine::vec3 local = player_->transform().local_position();
    for (int i = 0; i < 1000; ++i) {
        // The angle is computed from the step number, ending at 999 * 0.2 = 199.8 degrees, and not
        // added to the last rotation. The wheel thus gathers no rounding error of its own that
        // could be mistaken for the rider's drift.
        wheel.transform().set_rotation(engine::euler(0.0f, 0.0f, i * 0.2f));
        step_frames(1);
    }
    EXPECT_NEAR(glm::distance(player_->transform().local_position(), local), 0.0f, 1e-4f);
    const engine::transform& cabin = wheel.find_child("obj_cabin")->transform();
    // The world position is rebuilt from the cabin's pose, which catches a rider whose local
    // position is right but whose world position lags behind the turn.
    const engine::vec3 expected = cabin.position() + cabin.rotation() * local;
    EXPECT_NEAR(glm::distance(pos(), expected), 0.0f, 1e-3f);

    // The exit spot hangs under the wheel and turns with it, so the wheel is levelled first. The
    // spot is then at (0, 4, 0) + (5, -4, 0) = (5, 0, 0), and the avatar is expected one unit
    // further along z.
    wheel.transform().set_rotation(engine::identity_quat());
    step_frames(1);
    body_->f_fw_end();
    EXPECT_EQ(cs_body::sit_state, 0);
    EXPECT_EQ(player_->parent(), nullptr);
    EXPECT_FALSE(rb_->is_kinematic);
    EXPECT_NEAR(glm::distance(pos(), engine::vec3(5, 0, 1)), 0.0f, 1e-3f);
}

// Postures run 54 while boarding, 55 afloat and 56 while leaving. The ring's layer changes as soon
// as the button is pressed, whereas its density is checked after arrival; leaving sets both again.
TEST_F(SeatTest, ASwimRingThatDriftsIgnoresTheButton) {
    engine::object& ring = spawn(R"({"name": "obj_ring", "position": [0, 0.4, 0.3],
        "components": [{"type": "rigidbody", "mass": 5, "use_gravity": false},
                       {"type": "Buoyancy", "water_float": true}],
        "children": [{"name": "trigger_swimring", "tag": "tag_bench", "position": [0, 0.05, 0],
           "components": [{"type": "box_collider", "is_trigger": true}]}]})");
    body_->f_sit();
    EXPECT_EQ(cs_body::sit_state, 54);
    EXPECT_EQ(ring.layer(), 9);
    ASSERT_TRUE(reach(55));
    EXPECT_EQ(ring.get<Buoyancy>()->Density, 550.0f);
    // At a speed of 2 the press changes nothing. The velocity is then zeroed by hand and a frame
    // passes before the second press, which is accepted.
    ring.get<engine::rigidbody>()->set_velocity({2, 0, 0});
    step_frames(1);
    body_->f_sit();
    EXPECT_EQ(cs_body::sit_state, 55);
    ring.get<engine::rigidbody>()->set_velocity({0, 0, 0});
    step_frames(1);
    body_->f_sit();
    EXPECT_EQ(cs_body::sit_state, 56);
    EXPECT_EQ(ring.get<Buoyancy>()->Density, 450.0f);
    EXPECT_EQ(ring.layer(), 0);
}

}  // namespace
}  // namespace game
