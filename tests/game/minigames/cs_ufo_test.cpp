/*
 * Builds a small crane machine, two toys and a control panel from JSON and runs them through the
 * engine's physics. Credits are bought on the panel, the first button of a game spends one, and
 * the machine then steps through its states: ready, moving, lowering, grabbing, raising and
 * travelling home to idle. Most tests enter this cycle through the panel or by writing
 * crane_state, then watch the states or the carriage's local position. Toys that fall through the
 * chute are checked separately, including who comments on them.
 */
#include "game/minigames/cs_ufo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/minigames/cs_gui_ufo.h"
#include "game/minigames/cs_ufo_assign.h"
#include "tests/game/minigames/minigame_fixture.h"

namespace game::testing {
namespace {

// A machine in metres: the carriage 1.5 up, the claw assembly 0.1 below it with a claw on
// each side; two toys resting on a shelf a little below the right claw.
const char* machine_json = R"({
  "name": "obj_ufo", "rotation": [0, 30, 0],
  "components": [{"type": "cs_ufo", "ufo_price": 150, "toy_array": ["toy1", "toy2"]}],
  "children": [
    {"name": "obj_ufo_crane", "position": [0, 1.5, 0], "children": [
      {"name": "crane_b", "position": [0, -0.1, 0],
       "components": [{"type": "rigidbody", "is_kinematic": true, "use_gravity": false}],
       "children": [
         {"name": "obj_ufo_clawr", "position": [0.05, -0.1, 0], "rotation": [10, 0, 0],
          "components": [{"type": "box_collider", "size": [0.02, 0.1, 0.02]}]},
         {"name": "obj_ufo_clawl", "position": [-0.05, -0.1, 0], "rotation": [0, 180, 0],
          "components": [{"type": "box_collider", "size": [0.02, 0.1, 0.02]}]}]}]},
    {"name": "zoom_target", "position": [0, 1, -1]}]})";

// The text lives in one static string, so the returned pointer holds only until the next call;
// each result has to be spawned before the next toy is described. The item child starts inactive
// and is what the chute later switches on.
const char* toy_json(const char* name, float x) {
    static std::string s;
    s = std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) +
        R"(, 1.15, 0], "components": [{"type": "rigidbody", "use_gravity": false},
        {"type": "box_collider", "size": [0.05, 0.05, 0.05]}],
        "children": [{"name": "pf_item_obtain", "active": false,
          "components": [{"type": "cs_action", "action": "obtain", "obtain": "90102"}]}]})";
    return s.c_str();
}

// The panel finds its buttons by full path from the root, so the names below must match the paths
// given in the component.
const char* panel_json = R"({
  "name": "gui_ufo",
  "components": [{"type": "cs_gui_ufo", "btn_buy": "gui_ufo/btn_buy", "btn_up": "gui_ufo/btn_up",
                  "btn_right": "gui_ufo/btn_right", "btn_a": "gui_ufo/btn_a"}],
  "children": [
    {"name": "btn_buy", "components": [{"type": "image"}, {"type": "cs_shop_btn"}], "children": [
      {"name": "cell_credits", "components": [{"type": "text"}]},
      {"name": "cell_price", "components": [{"type": "text"}]},
      {"name": "gui_btn_gen", "components": [{"type": "image"}]}]},
    {"name": "btn_up", "components": [{"type": "image"}]},
    {"name": "btn_right", "components": [{"type": "image"}]},
    {"name": "btn_a", "components": [{"type": "image"}]}]})";

class CsUfoTest : public MinigameTest {
protected:
    // The toys are spawned before the machine that names them in toy_array. The panel is activated
    // last, once the manager refers to it, the money is set and the machine exists.
    void SetUp() override {
        MinigameTest::SetUp();
        toy1 = &spawn(toy_json("toy1", 0.05f));
        toy2 = &spawn(toy_json("toy2", 0.02f));
        machine = &spawn(machine_json);
        ufo = machine->get<cs_ufo>();
        engine::object& p = spawn(panel_json);
        panel = p.get<cs_gui_ufo>();
        m->gui_ufo = engine::ref<engine::object>(&p);
        cs_main::player.money = 1000;
        cs_main::gui_state = "ufo";
        panel->f_activate(engine::ref<engine::object>(machine));
    }
    engine::vec3 carriage() {
        // Local, because the machine is turned by 30 degrees: in world space a move along one rail
        // would change both x and z.
        return machine->find_child("obj_ufo_crane")->transform().local_position();
    }
    engine::colour tint(const char* button) {
        return w().find(std::string("gui_ufo/") + button)->get<engine::image>()->colour;
    }
    // The states the machine passes through until it is idle again.
    std::vector<int> states_until_idle() {
        // The starting state is recorded too, then every change the condition sees. Idle is
        // recorded before the run stops, so it closes the list; if the limit runs out first, the
        // list ends with another state.
        std::vector<int> seen{ufo->crane_state};
        run_until(
            [&] {
                if (ufo->crane_state != seen.back()) seen.push_back(ufo->crane_state);
                return ufo->crane_state == crane::idle;
            },
            1200);
        return seen;
    }

    engine::object* machine = nullptr;
    engine::object* toy1 = nullptr;
    engine::object* toy2 = nullptr;
    cs_ufo* ufo = nullptr;
    cs_gui_ufo* panel = nullptr;
};

// One credit takes 1000 to 850. At 99 credits nothing is sold and the money stays. With 149, one
// short of the price, the purchase is refused with a spoken line and the three credits held are
// kept.
TEST_F(CsUfoTest, CreditsCostThePriceUpToNinetyNine) {
    EXPECT_EQ(ui::text_of(w().find("gui_ufo/btn_buy/cell_price")), "150 ¥");

    panel->f_buy_credits();
    EXPECT_EQ(cs_main::player.money, 850);
    EXPECT_EQ(panel->credits, 1);
    EXPECT_EQ(ui::text_of(w().find("gui_ufo/btn_buy/cell_credits")), "1");

    panel->credits = 99;
    panel->f_buy_credits();
    EXPECT_EQ(cs_main::player.money, 850);
    EXPECT_EQ(panel->credits, 99);

    cs_main::player.money = 149;
    panel->credits = 3;
    panel->f_buy_credits();
    EXPECT_EQ(cs_main::player.money, 149);
    EXPECT_EQ(panel->credits, 3);
    EXPECT_EQ(said(), "I cannot pay for that.");

    // Opening the panel again loses what was not inserted.
    panel->f_activate(engine::ref<engine::object>(machine));
    EXPECT_EQ(panel->credits, 0);
}

// A refused press still tints its button, and the tint wears off within 0.2 seconds without the
// machine ever leaving idle.
TEST_F(CsUfoTest, WithoutACreditTheButtonsOnlyTurnGrey) {
    panel->f_btn_right();
    panel->f_btn_a();
    EXPECT_EQ(ufo->crane_state, crane::idle);
    EXPECT_EQ(tint("btn_right"), engine::colour::grey);
    EXPECT_EQ(tint("btn_a"), engine::colour::grey);
    step_seconds(0.2f);
    EXPECT_EQ(tint("btn_a"), engine::colour::white);
    EXPECT_EQ(tint("btn_right"), engine::colour::white);  // nothing held any more
}

// The first frame of a hold only spends the credit and makes the machine ready; motion begins with
// the second. Right runs towards negative x and up towards negative z, each leaving the other axis
// alone.
TEST_F(CsUfoTest, HoldingADirectionInsertsACreditThenMovesUntilFiveStepsAfterRelease) {
    panel->credits = 2;
    const engine::vec3 home = carriage();
    hold("right");
    step_frames(1);
    EXPECT_EQ(ufo->crane_state, crane::ready);
    EXPECT_EQ(panel->credits, 1);
    EXPECT_EQ(carriage(), home);
    step_frames(1);
    EXPECT_EQ(ufo->crane_state, crane::moving_x);
    step_frames(30);
    EXPECT_LT(carriage().x, home.x);
    EXPECT_FLOAT_EQ(carriage().z, home.z);
    EXPECT_EQ(panel->credits, 1);  // one credit per game

    // The drop waits until the move is over.
    press("a");
    step_frames(1);
    EXPECT_EQ(ufo->crane_state, crane::moving_x);
    release("right");
    step_frames(1);
    EXPECT_EQ(ufo->crane_state, crane::moving_x);
    // A physics step lasts 0.02 seconds, so five of them take 0.1 and have passed by now.
    step_seconds(0.12f);
    EXPECT_EQ(ufo->crane_state, crane::ready);
    EXPECT_EQ(panel->btn_hold, "none");

    // Held at the limit the state stays without motion.
    hold("up");
    // Long enough to reach the end of the rail, only 0.0083 from home on this axis. Ten more
    // frames must then leave the position unchanged while the state still says moving.
    step_seconds(4.0f);
    const float at_limit = carriage().z;
    EXPECT_NEAR(at_limit, home.z - 0.0083f, 0.0001f);
    step_frames(10);
    EXPECT_EQ(ufo->crane_state, crane::moving_z);
    EXPECT_FLOAT_EQ(carriage().z, at_limit);
}

// The press handler alone just spends the credit. What keeps the carriage going is the remembered
// button together with the pointer being down, and letting go clears both the memory and the tint
// within a frame.
TEST_F(CsUfoTest, APointerHeldOnADirectionKeepsTheCarriageMoving) {
    panel->credits = 1;
    const engine::vec3 home = carriage();
    panel->f_btn_right();  // the press on the button
    EXPECT_EQ(ufo->crane_state, crane::ready);
    hold("mouse 0");
    step_frames(30);
    EXPECT_EQ(ufo->crane_state, crane::moving_x);
    EXPECT_LT(carriage().x, home.x);
    release("mouse 0");
    step_frames(1);
    EXPECT_EQ(panel->btn_hold, "none");
    EXPECT_EQ(tint("btn_right"), engine::colour::white);
    step_seconds(0.2f);
    EXPECT_EQ(ufo->crane_state, crane::ready);
}

// The carriage's home here is at x 0; a panel opened again with the carriage away keeps it.
TEST_F(CsUfoTest, OpeningThePanelAgainMidMoveKeepsTheHome) {
    panel->credits = 1;
    hold("right");
    step_seconds(1.0f);
    release("right");
    // Reopened while the carriage is away from home. Were the home read again here, the machine
    // would take this spot as its home and never return to 0.
    panel->f_activate(engine::ref<engine::object>(machine));
    EXPECT_FLOAT_EQ(ufo->pos_x, 0.0f);
    step_seconds(0.2f);
    // Forcing the return state runs just the trip home, without a drop; the list of states is not
    // needed, only the waiting.
    ufo->crane_state = crane::returning_z;
    states_until_idle();
    EXPECT_FLOAT_EQ(carriage().x, 0.0f);
}

// The carriage is first moved along z so that the return has a real distance to cover. Starting at
// 1, lowering, the round passes every state in order and ends at 7, idle.
TEST_F(CsUfoTest, ADropRunsTheWholeRoundAndComesHome) {
    panel->credits = 1;
    hold("up");
    step_seconds(1.0f);
    release("up");
    step_seconds(0.2f);
    ASSERT_EQ(ufo->crane_state, crane::ready);
    toy1->transform().set_position(engine::vec3(9, 0, 0));  // out of reach
    toy2->transform().set_position(engine::vec3(9, 0, 0));
    const float top = ufo->posb_y;

    panel->f_btn_a();
    EXPECT_EQ(states_until_idle(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    engine::object* claw = machine->find_child("obj_ufo_crane/crane_b/obj_ufo_clawr");
    // The right claw starts with a tilt of 10 degrees about x while the grab turns it about z.
    // Writing only the turn would lose the tilt.
    const engine::vec3 e = claw->transform().local_euler_angles();
    EXPECT_NEAR(e.x, 10.0f, 0.01f);  // the claw's own tilt survives its turns
    // delta_angle makes a reading such as 359.99 count as almost zero.
    EXPECT_NEAR(engine::delta_angle(0.0f, e.z), 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(carriage().x, 0.0f);
    EXPECT_FLOAT_EQ(carriage().z, 0.0f);
    EXPECT_NEAR(machine->find_child("obj_ufo_crane/crane_b")->transform().local_position().y, top,
                0.0001f);
}

TEST_F(CsUfoTest, TheLoweringGivesUpAfterThreeHundredSteps) {
    ufo->down_dist = 100.0f;
    // Writing the state directly starts a drop without spending a credit.
    ufo->crane_state = crane::ready;
    ufo->f_crane_action();
    step_seconds(5.9f);
    EXPECT_EQ(ufo->crane_state, crane::lowering);
    step_seconds(0.2f);
    EXPECT_EQ(ufo->crane_state, crane::raising);
    EXPECT_FLOAT_EQ(ufo->claw_angle, 0.0f);
}

TEST_F(CsUfoTest, AClawTouchingTheStopTriggerRaisesItOpen) {
    // The claws' lower ends hang at about 1.25 and the trigger's upper face is at 1.21, so contact
    // comes after some 0.04 of lowering.
    spawn(R"({"name": "stop", "position": [0, 1.2, 0],
      "components": [{"type": "box_collider", "is_trigger": true, "size": [1, 0.02, 1]},
                     {"type": "cs_ufo_stop", "ufo_ref": "obj_ufo"}]})");
    toy1->transform().set_position(engine::vec3(9, 0, 0));
    toy2->transform().set_position(engine::vec3(9, 0, 0));
    ufo->crane_state = crane::ready;
    ufo->f_crane_action();
    // State 2 is missing: after the contact the machine goes from lowering straight to raising,
    // without the grab.
    EXPECT_EQ(states_until_idle(), (std::vector<int>{1, 3, 4, 5, 6, 7}));
}

// Each toy in reach is taken on an even draw, in order, and at most one.
TEST_F(CsUfoTest, TheGrabTakesTheFirstToyWhoseDrawIsZero) {
    bool first = false, second = false, none = false;
    // The draws are made here first to work out the expected toy, then the same seed is set again
    // so that the grab meets the same numbers. With 0 and 1 as the possible draws, a 0 takes toy1,
    // a 1 then 0 takes toy2, and two 1s take nothing.
    for (std::uint32_t seed = 1; seed < 40; ++seed) {
        engine::random::seed(seed);
        const int a = engine::random::range(0, 2);
        const int b = engine::random::range(0, 2);
        engine::object* expected = a == 0 ? toy1 : b == 0 ? toy2 : nullptr;
        first |= a == 0;
        second |= a == 1 && b == 0;
        none |= a == 1 && b == 1;

        engine::random::seed(seed);
        ufo->f_catch_toy();
        EXPECT_EQ(ufo->new_toy.get(), expected) << seed;
        if (engine::object* t = ufo->new_toy.get()) {
            // A held toy hangs under the claw assembly and is kinematic, so physics can't pull it
            // away; the release has to undo both.
            EXPECT_EQ(t->parent(), machine->find_child("obj_ufo_crane/crane_b"));
            EXPECT_TRUE(t->get<engine::rigidbody>()->is_kinematic);
            ufo->f_release_toy();
            EXPECT_EQ(t->parent(), nullptr);
            EXPECT_FALSE(t->get<engine::rigidbody>()->is_kinematic);
        }
        EXPECT_FALSE(ufo->new_toy);
        // Both toys go back to their shelf places, or a toy carried off in one round would be out
        // of reach in the next.
        toy1->transform().set_position(engine::vec3(0.05f, 1.15f, 0));
        toy2->transform().set_position(engine::vec3(0.02f, 1.15f, 0));
    }
    // Makes sure the seeds covered all three outcomes, since the loop alone would pass with one of
    // them never met.
    EXPECT_TRUE(first && second && none);

    // The claws are at 1.3, so the shelf at 1.15 was within reach and 1.0 is not. toy2 is
    // destroyed although the machine still lists it, and the grab has to cope with that.
    toy1->transform().set_position(engine::vec3(0.05f, 1.0f, 0));  // 0.3 below the claw
    w().destroy(toy2);
    // Several seeds, so that an empty claw comes from the distance and not from an unlucky draw.
    for (std::uint32_t seed = 1; seed < 10; ++seed) {
        engine::random::seed(seed);
        ufo->f_catch_toy();
        EXPECT_FALSE(ufo->new_toy);
    }
}

// Being ready means the credit is already in the machine. Closing starts the return even though
// nothing has moved, and the credit isn't given back.
TEST_F(CsUfoTest, ClosingTheCraneWhileReadySendsItHomeWithTheCreditSpent) {
    panel->credits = 1;
    panel->f_btn_right();
    ASSERT_EQ(ufo->crane_state, crane::ready);
    m->f_close_all();
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_EQ(ufo->crane_state, crane::returning_z);
    EXPECT_EQ(states_until_idle().back(), crane::idle);
    EXPECT_EQ(panel->credits, 0);
}

// The angle is held between -1 and 1: from 0, three turns left stop at -1, and three turns right
// then pass 0 and stop at 1.
TEST_F(CsUfoTest, TheCameraTurnsInThreeStepsAroundTheMachine) {
    std::vector<int> angles;
    for (int i = 0; i < 3; ++i) {
        panel->f_camera_left();
        angles.push_back(panel->camera_angle);
    }
    for (int i = 0; i < 3; ++i) {
        panel->f_camera_right();
        angles.push_back(panel->camera_angle);
    }
    EXPECT_EQ(angles, (std::vector<int>{-1, -1, -1, 0, 1, 1}));
}

// Adds a chute well away from the machine: a trigger from 0.15 to 0.45 high above a floor whose
// top is at 0.05. A toy dropped from 1 passes through the trigger and comes to rest below it.
class CsUfoChuteTest : public CsUfoTest {
protected:
    void SetUp() override {
        CsUfoTest::SetUp();
        spawn(R"({"name": "chute", "position": [3, 0.3, 0],
          "components": [{"type": "box_collider", "is_trigger": true, "size": [0.6, 0.3, 0.6]},
                         {"type": "cs_ufo_assign"}]})");
        spawn(R"({"name": "chute_floor", "position": [3, 0, 0],
          "components": [{"type": "box_collider", "size": [2, 0.1, 2]}]})");
    }
    void drop_toy() {
        toy1->transform().set_position(engine::vec3(3, 1, 0));
        // Toys are spawned without gravity so that they stay in the air where a test puts them;
        // falling has to be switched on.
        toy1->get<engine::rigidbody>()->use_gravity = true;
        step_seconds(1.5f);
    }
    bool obtainable() { return toy1->find_child("pf_item_obtain")->active_self(); }
};

TEST_F(CsUfoChuteTest, AToyInTheChuteBecomesAnItemOnceAndAWatchingGirlCheers) {
    cs_main::player.gfref = 1;
    spawn(R"({"name": "obj_chara"})");
    cs_chara::behavior = "ufo";
    drop_toy();
    EXPECT_TRUE(obtainable());
    EXPECT_EQ(said(), "Got one!");

    // Taken out and dropped in again, it stays one prize.
    ui::set_text(&at("gui_mess/gui_mess_text"), "");
    toy1->find_child("pf_item_obtain")->set_active(true);
    drop_toy();
    EXPECT_EQ(said(), "");
}

// The pillow needs neither a character in the world nor a behaviour, only the item in the hand
// slot.
TEST_F(CsUfoChuteTest, TheHeldBodyPillowCheersToo) {
    cs_main::player.gfref = pillow_partner;
    cs_main::player.equip[hand_slot] = "90201";
    drop_toy();
    EXPECT_EQ(said(), "Got one!");
}

// Each row lacks one condition: no partner at all, a girl who is following instead of watching,
// and the pillow as partner but not held. The toy becomes an item in all three, as that does not
// depend on an audience.
TEST_F(CsUfoChuteTest, WithNobodyWatchingThereIsNoLine) {
    struct row {
        int gfref;
        const char* behavior;
    } rows[] = {{no_partner, "ufo"}, {1, "follow"}, {pillow_partner, "ufo"}};
    for (const row& r : rows) {
        cs_main::player.gfref = r.gfref;
        cs_chara::behavior = r.behavior;
        // Puts the toy back to an unclaimed one between rows; otherwise it would count as already
        // won and the silence would prove nothing.
        toy1->find_child("pf_item_obtain")->set_active(false);
        toy1->get<engine::rigidbody>()->use_gravity = false;
        toy1->transform().set_position(engine::vec3(9, 9, 0));
        // Two frames let the engine register the toy away from the chute before it is dropped in
        // again.
        step_frames(2);
        drop_toy();
        EXPECT_TRUE(obtainable()) << r.gfref;
        EXPECT_EQ(said(), "") << r.gfref;
    }
}

}  // namespace
}  // namespace game::testing
