// The cafe: the shift's start and its customers, the score a table earns, the order screens'
// countdowns and icons, the end by the fifth customer or by leaving, the save during a shift,
// and the waitress serving a guest.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/text.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_save.h"
#include "game/dialogue/ui_bridge.h"
#include "game/items/cs_spawn_top.h"
#include "game/town/cs_cafe.h"
#include "game/town/cs_npc.h"
#include "game/town/cs_screen.h"
#include "game/world/cs_door.h"
#include "tests/game/town/town_fixture.h"

namespace game {
namespace {

using engine::vec3;
using obj_ref = engine::ref<engine::object>;

// The six tables stand two metres apart around x = 0: table 0 at -5, table 3 at 1 and table 5 at
// 5.
constexpr float table_x(int k) { return -5.0f + 2.0f * static_cast<float>(k); }

// Builds a cafe by hand for each test. The score, the order count, the number of customers inside
// and the table contents are statics of cs_cafe, so a test that runs several cases has to reset
// them itself.
class CsCafeTest : public testing::TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        m = &start();
        yard();
        // With a single recipe on the menu, a customer who orders for himself can only ask for
        // 33011, which lets a test check the dish exactly.
        cs_main::recipescafe = {"33011"};
        m->spr_no_item = "gui/no_item";
        player = &spawn(R"({"name": "obj_player", "position": [0, 0, -8]})");
        m->obj_player = obj_ref(player);
    }

    // Six tables in a row along x, their seats on the -z side facing them; customers come in
    // at (0, 0, -5) and leave by (0.5, 0, -6); the waitress's post is at (6, 0, -3).
    engine::object& cafe(bool with_template = true) {
        engine::object* tpl = with_template
                                  ? &person("pf_customer", {0, 0, -5}, "", "", "npc", false).owner()
                                  : nullptr;
        // The route is made before the waitress, whose obj_wp names it by path.
        route("wp_waitress", {{"post", {6, 0, -3}}});
        person("obj_npc_waitress", {6, 0, -3},
               R"("behavior": "waitress", "obj_wp": "wp_waitress", "clothes_array":
               ["11008", "10007", "0", "72006", "80001", "60002", "0", "0", "0", "0", "0", "0"])");
        // The same k ties a table together: its name, the array_id of its display spot (its slot
        // in cafe_array) and its waypoint wp_table k. Each table's text opens with a comma because
        // it follows the cafe's fixed children; each waypoint's ends with one because wp_return
        // comes after it.
        std::string tables, wps;
        for (int k = 0; k < 6; ++k) {
            const std::string x = num(table_x(k));
            tables += R"(, {"name": "table)" + std::to_string(k) + R"(", "position": [)" + x +
                      R"(, 0, 0], "children": [
              {"name": "trigger_2desk", "position": [0, 0.5, -0.8], "components": [
                {"type": "box_collider", "is_trigger": true, "size": [0.3, 0.3, 0.3]}]},
              {"name": "obj_spawn_top", "components": [{"type": "cs_spawn_top",
                "array_ref": "cafe_array", "array_id": )" +
                      std::to_string(k) + R"(}]},
              {"name": "obj_screen", "components": [{"type": "cs_screen"}], "children": [
                {"name": "screen", "children": [{"name": "text", "components": [{"type": "text"}]},
                  {"name": "img", "components": [{"type": "image"}]}]}]}]})";
            wps += R"({"name": "wp_table)" + std::to_string(k) + R"(", "position": [)" + x +
                   R"(, 0, 4.2]}, )";
        }
        engine::object& made =
            spawn(std::string(R"({"name": "obj_cafe", "components": [{"type": "cs_cafe",
            "cafe_storage": "obj_cafe/cafe_storage", "cafe_door": "obj_cafe/door",
            "npc_waitress": "obj_npc_waitress", "block_kitchen": "obj_cafe/block_kitchen",
            "block_entrance": "obj_cafe/block_entrance", "wp_customer": "obj_cafe/wp_customer",
            "return_spot": "obj_cafe/return_spot"}],
          "children": [
            {"name": "trigger_arubaito", "position": [-3, 0.5, -4], "components": [
              {"type": "cs_action", "action": "arubaito1", "stamina": 2}]},
            {"name": "obj_cafe_sofa", "children": [{"name": "trigger_bench", "children": [
              {"name": "trigger_cspot", "position": [-6, 0, -2]}]}]},
            {"name": "cafe_storage"}, {"name": "block_kitchen"},
            {"name": "block_entrance", "active": false},
            {"name": "door", "components": [{"type": "cs_door", "move_target": 1}]},
            {"name": "return_spot", "position": [-7, 0, -6]},
            {"name": "wp_customer", "position": [0, 0, -5], "children": [{"name": "all_wp",
              "children": [)") +
                  wps + R"({"name": "wp_return", "position": [0.5, 0, -1]}]}]})" + tables + "]}");
        // The template is inactive, out of reach of a reference by path.
        made.get<cs_cafe>()->pf_npc = obj_ref(tpl);
        return made;
    }

    // Counts direct children of the cafe only. Customers placed by seated() are not parented to it
    // and stay out of the count, while one whose place in npc_active has been given up is still
    // counted as long as the object exists.
    int customers(const engine::object& c) const {
        int n = 0;
        for (const engine::object* o : c.children()) n += o->name == "npc_customer" ? 1 : 0;
        return n;
    }
    cs_screen& screen(int k) {
        return *w().find("obj_cafe/table" + std::to_string(k) + "/obj_screen")->get<cs_screen>();
    }
    std::string screen_line(int k) { return screen(k).screen_text->value; }
    cs_npc& waitress() { return *w().find("obj_npc_waitress")->get<cs_npc>(); }
    // Reads the child's own active flag. A path that leads nowhere gives false, just like an
    // inactive child.
    bool active(const std::string& path) {
        const engine::object* o = w().find("obj_cafe")->find_child(path);
        return o && o->active_self();
    }
    // Gives an empty string while the message box is closed, so a table row can expect "" for a
    // customer who says nothing.
    std::string line() {
        engine::object* mess = root->find_child("gui_mess");
        return mess->active_self() ? ui::text_of(mess->find_child("gui_mess_text")) : "";
    }

    // A customer seated at table k that has ordered the dish and waits for it.
    cs_npc& seated(int k, const std::string& dish = "33011") {
        // Skips the walk from the door and the choice of a dish by writing the resulting state
        // straight into the customer, its seat and the table's screen. The cafe must already
        // exist, since the seat and the screen are looked up in it. The frame stepped after
        // creation comes before the use of navmesh_comp.
        engine::object* seat = w().find("obj_cafe/table" + std::to_string(k) + "/trigger_2desk");
        cs_npc& npc = person("npc_customer", {table_x(k), 0, -0.8f}, R"("behavior": "customer")");
        step_frames(1);
        // Navigation goes off before the seated state is written, so the agent does not steer the
        // customer away from the chair.
        npc.navmesh_comp->set_enabled(false);
        npc.f_enable_kinematic();
        npc.sit_state = posture::at_desk;
        npc.bench_spot = obj_ref(seat);
        npc.sub_behavior = "order";
        npc.request_food = dish;
        // The large count puts off the customer's next action. A test that wants it to act sets
        // the counter to 1.
        npc.idle_counter = 1000000;
        screen(k).f_order_pre(dish);
        screen(k).customer_ref = obj_ref(&npc.owner());
        return npc;
    }

    cs_main* m = nullptr;
    engine::object* player = nullptr;
};

TEST_F(CsCafeTest, TheShiftSwapsTheBagAndLetsACustomerInEveryThirtySeconds) {
    cs_main::storage.inventory[0] = "31002";
    cs_main::player.stamina = 10;
    engine::object& c = cafe();
    auto& job = *c.get<cs_cafe>();
    // The job trigger, with its stamina of 2, is made the current spot before the start: 10 - 2
    // leaves the 8 checked below.
    cs_main::date_spot = obj_ref(c.find_child("trigger_arubaito"));
    job.f_event_start();
    EXPECT_EQ(cs_main::vr, 5);
    EXPECT_EQ(cs_main::player.stamina, 8);
    // The whole bag is compared, not just the four cookware slots, so an own item left behind in a
    // later slot would fail. "0" marks an empty slot.
    std::array<std::string, 20> cafe_bag;
    cafe_bag.fill("0");
    cafe_bag[0] = "99801";
    cafe_bag[1] = "99802";
    cafe_bag[2] = "99803";
    cafe_bag[3] = "99804";
    EXPECT_EQ(cs_main::storage.inventory, cafe_bag);
    EXPECT_EQ(job.remember_inventory[0], "31002");
    // A scene-wide find does not reach inactive objects, so this holds when she is merely hidden.
    // After the shift the same lookup finds her again.
    EXPECT_FALSE(w().find("obj_npc_waitress"));
    EXPECT_TRUE(active("block_entrance"));
    EXPECT_FALSE(active("block_kitchen"));
    EXPECT_TRUE(active("cafe_storage"));
    EXPECT_TRUE(w().system<engine::physics_world>().get_ignore_layer_collision(12, 9));

    // At most three inside at once (the fixture lets them all out twice) and five a shift.
    struct row {
        // The count starts at 1 and reaches 2 at 30 s and 3 at 60 s. At 90 s three are inside, so
        // nobody comes. Clearing npc_active lets the fourth in at 120 s and the fifth follows at
        // 150 s. At 180 s there is room again, but the shift's five are used up.
        bool all_left;  // before these 30 s
        int made;
    } rows[] = {{false, 2}, {false, 3}, {false, 3}, {true, 4}, {false, 5}, {true, 5}};
    EXPECT_EQ(customers(c), 1);  // the first comes in at once
    // Shifts each check half a second past the 30-second mark, so it never falls on the very
    // moment of an arrival.
    step_seconds(0.5f);
    for (const row& r : rows) {
        // Only the counter is cleared. The customers remain in the scene, which is why the
        // expected counts never go down.
        if (r.all_left) cs_cafe::npc_active = 0;
        step_seconds(30.0f);
        EXPECT_EQ(customers(c), r.made) << "at " << (&r - rows) * 30 + 30 << " s";
    }
    // Each at a table of its own; the first has long sat down and ordered.
    std::vector<int> tables;
    for (const engine::object* o : c.children())
        if (o->name == "npc_customer") tables.push_back(o->get<cs_npc>()->npc_wp_id);
    // After sorting, equal table numbers stand next to each other, and std::unique returns the end
    // only if there was no such pair.
    std::sort(tables.begin(), tables.end());
    EXPECT_EQ(std::unique(tables.begin(), tables.end()), tables.end());
    const cs_npc* first = nullptr;
    // The first match in child order is taken as the earliest arrival, with about 180 seconds
    // behind it to reach a table and order.
    for (const engine::object* o : c.children())
        if (o->name == "npc_customer" && !first) first = o->get<cs_npc>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sit_state, posture::at_desk);
    EXPECT_EQ(first->request_food, "33011");
    EXPECT_EQ(screen(first->npc_wp_id).order_id, "33011");
}

TEST_F(CsCafeTest, EachBiteOfTheRightDishScoresAndAWrongDishCostsOnce) {
    cafe();
    cs_main::vr = 5;
    screen(5).f_order_complete();  // nothing was ordered there: no score for serving it
    EXPECT_EQ(cs_cafe::cafe_score, 0);
    // Both right dishes fit a fixed 200 plus 18 times the number after the slash, with 100 where
    // none is given: 200 + 18 * 100 = 2000 and 200 + 18 * 150 = 2900. The wrong dish ends at 0 and
    // stays on the table, while a right one is eaten down to "0".
    struct row {
        const char* served;
        int score;
        const char* left_on_table;
        const char* said;
    } rows[] = {{"33011", 2000, "0", ""},
                {"33011/150", 2900, "0", ""},
                {"33012/100", 0, "33012/100", "That's not what I ordered."}};
    for (const row& r : rows) {
        // The statics would carry over from the row before. npc_active starts at 1 for the
        // customer seated next, so that its fall to 0 shows the place was given back.
        cs_cafe::cafe_score = 0;
        cs_cafe::cafe_orders = 0;
        cs_cafe::npc_active = 1;
        cs_npc& npc = seated(2);
        // The dish has to be on the table before the counter is set to 1, because that makes the
        // customer look at what was served.
        cs_cafe::cafe_array[2] = r.served;
        screen(2).f_order_complete();
        npc.idle_counter = 1;
        ASSERT_TRUE(run_until([&] { return npc.sit_state == posture::standing; }, 3000))
            << r.served;
        EXPECT_EQ(cs_cafe::cafe_score, r.score) << r.served;
        EXPECT_EQ(cs_cafe::cafe_array[2], r.left_on_table) << r.served;
        EXPECT_EQ(line(), r.said) << r.served;
        EXPECT_EQ(cs_cafe::cafe_orders, 1) << r.served;
        EXPECT_EQ(cs_cafe::npc_active, 0) << r.served;
        // Clears the customer, the plate and the message box. Without this a refused dish would
        // stay on the table and its line would be read again in the next row.
        w().destroy(&npc.owner());
        cs_cafe::cafe_array[2] = "0";
        m->f_close_all();
        step_frames(1);
    }
}

TEST_F(CsCafeTest, AnUnservedOrderFailsFiveMinutesAfterTheLastOrderOnItsScreen) {
    cafe();
    cs_main::vr = 5;
    cs_npc& npc = seated(0);
    step_seconds(100.0f);
    // A second order restarts the screen's one countdown.
    screen(0).f_order_pre("33011");
    // 300 - 100.5 leaves 199.5, shown as 199. Had the first order's countdown gone on, the screen
    // would be near 99.
    step_seconds(100.5f);
    EXPECT_EQ(screen_line(0), "TIME : 199");
    // This is 298.5 s after the second order, just inside the limit. The next two seconds carry it
    // to 300.5 and past it.
    step_seconds(198.0f);
    EXPECT_EQ(npc.sit_state, posture::at_desk);
    EXPECT_EQ(cs_cafe::cafe_score, 0);
    step_seconds(2.0f);
    EXPECT_EQ(screen_line(0), "FAILURE");
    EXPECT_EQ(screen(0).order_id, "0");
    EXPECT_EQ(cs_cafe::cafe_score, -200);
    EXPECT_EQ(line(), "This is taking too long.");
    EXPECT_NE(npc.sit_state, posture::at_desk);  // getting up to leave
    // The failure notice is temporary: by now, about 11 s after the order failed, both the text
    // and the picture are gone.
    step_seconds(10.5f);
    EXPECT_EQ(screen_line(0), "");
    EXPECT_EQ(screen(0).screen_img->colour.a, 0.0f);
}

TEST_F(CsCafeTest, TheOrderShowsTheDishIconOrTheMissingPicture) {
    cafe();
    struct row {
        const char* dish;
        const char* sprite;
    } rows[] = {
        {"33012", "item/i33012"}, {"33011", "gui/no_item"}, {"/../../i33012", "gui/no_item"}};
    // One screen takes all three orders without any being completed, so each has to replace the
    // previous picture and restart the countdown. A few frames into 300 s the whole seconds left
    // are 299.
    for (const row& r : rows) {
        screen(1).f_order_pre(r.dish);
        step_frames(3);
        EXPECT_EQ(screen(1).screen_img->sprite, r.sprite) << r.dish;
        EXPECT_EQ(screen(1).screen_img->colour.a, 1.0f) << r.dish;
        EXPECT_EQ(screen_line(1), "TIME : 299") << r.dish;
    }
}

TEST_F(CsCafeTest, TheFifthCustomerToLeaveEndsTheShiftAndPaysAtMostTenThousand) {
    cs_main::player.gfref = 2;
    // The companion must exist and be linked before the shift starts, because the start sends her
    // to the sofa spot.
    engine::object& chara = spawn(R"({"name": "obj_chara", "components": [{"type": "cs_chara"}]})");
    m->obj_chara = obj_ref(&chara);
    cs_main::storage.inventory[0] = "31002";
    cs_main::player.money = 100;
    engine::object& c = cafe();
    auto& job = *c.get<cs_cafe>();
    job.f_event_start();
    EXPECT_EQ(cs_chara::behavior, "walktospot");
    EXPECT_EQ(cs_main::walk_spot.get(), c.find_child("obj_cafe_sofa/trigger_bench/trigger_cspot"));
    // Four customers are already counted, so the one seated below is the fifth. The score of 14500
    // is above the cap: 100 + 10000 gives 10100.
    cs_cafe::cafe_orders = 4;
    cs_cafe::cafe_score = 14500;
    // State 2 is set by hand so that the end of the shift has an open door to close.
    c.find_child("door")->get<cs_door>()->door_state = 2;
    cs_npc& npc = seated(3);
    // Moved well away from the job trigger, so that finding the player at the trigger's x and z
    // afterwards shows the end put him there.
    player->transform().set_position({9, 0, 9});
    npc.f_bench_up();
    step_seconds(3.0f);
    EXPECT_EQ(cs_main::vr, 0);
    EXPECT_EQ(cs_main::player.limits[2], 1);
    EXPECT_EQ(cs_main::player.money, 10100);
    EXPECT_EQ(cs_main::storage.inventory[0], "31002");
    EXPECT_LT(flat_distance(player->transform().position(), {-3, 0, -4}), 1e-3f);
    EXPECT_LT(flat_distance(chara.transform().position(), {-7, 0, -6}), 1e-3f);
    EXPECT_TRUE(w().find("obj_npc_waitress"));
    EXPECT_FALSE(active("block_entrance"));
    EXPECT_TRUE(active("block_kitchen"));
    EXPECT_FALSE(active("cafe_storage"));
    EXPECT_NE(c.find_child("door")->get<cs_door>()->door_state, 2);  // closing or shut

    // Ending again pays nothing; a second shift that day is refused.
    job.f_event_end();
    EXPECT_EQ(cs_main::player.money, 10100);
    // limits[2] is now 1, so the start stops at a notice: vr stays 0 and the bag is not swapped.
    job.f_event_start();
    EXPECT_EQ(cs_main::vr, 0);
    EXPECT_TRUE(at("gui_misc/gui_req").active_self());
    EXPECT_EQ(ui::text_of(&at("gui_misc/gui_req/gui_req_text")), "That is done for today.");
    EXPECT_EQ(cs_main::storage.inventory[0], "31002");
    // The next load that day has no job spot.
    w().destroy(&c);
    step_frames(1);
    EXPECT_FALSE(cafe().find_child("trigger_arubaito")->active_self());
}

TEST_F(CsCafeTest, ASaveDuringTheShiftKeepsTheOwnBagAndLeavingTheCafeGivesItBack) {
    cs_main::storage.inventory[0] = "31002";
    cs_main::player.money = 100;
    engine::object& c = cafe();
    c.get<cs_cafe>()->f_event_start();
    cs_cafe::cafe_score = 900;
    const std::vector<std::string> lines = engine::split(cs_save::save_text(), '\n');
    ASSERT_GE(lines.size(), 3u);
    // The third line of the save is the storage as JSON. It must hold the remembered bag, not the
    // cookware that is in the live inventory at this moment.
    EXPECT_EQ(nlohmann::json::parse(lines[2])["inventory"][0], "31002");
    EXPECT_EQ(cs_main::storage.inventory[0], "99801");  // the shift goes on with its cookware

    // Destroying the cafe stands for leaving the map. The bag comes back, but the 900 points are
    // not paid out and the day's shift is not used up.
    w().destroy(&c);
    step_frames(1);
    EXPECT_EQ(cs_main::vr, 0);
    EXPECT_EQ(cs_main::storage.inventory[0], "31002");
    EXPECT_EQ(cs_main::player.limits[2], 0);
    EXPECT_EQ(cs_main::player.money, 100);
    // Compares the entire storage line, so the save made in mid-shift matches one made after the
    // bag was returned in every slot.
    EXPECT_EQ(engine::split(cs_save::save_text(), '\n')[2], lines[2]);
}

TEST_F(CsCafeTest, TheWaitressBringsAGuestsDishAndGoesBackToHerPost) {
    cafe();
    step_frames(2);
    EXPECT_EQ(waitress().sub_behavior, "wait");
    // No shift is started here, so the waitress is present and the player can be the guest. The
    // order is put up first and then tied to its customer.
    screen(4).f_order_pre("33011");
    screen(4).customer_ref = obj_ref(player);
    ASSERT_TRUE(run_until([&] { return cs_cafe::cafe_array[4] == "33011"; }, 1500));
    EXPECT_EQ(screen_line(4), "COMPLETE");
    EXPECT_EQ(screen(4).order_id, "0");
    EXPECT_EQ(cs_cafe::cafe_score, 0);
    // The dish is on the table before she has walked back, so her return needs a wait of its own.
    ASSERT_TRUE(run_until([&] { return waitress().sub_behavior == "wait"; }, 1500));
    EXPECT_LT(flat_distance(waitress().transform().position(), {6, 0, -3}), 0.3f);
}

TEST_F(CsCafeTest, AShiftWithoutACustomerTemplateRunsEmptyAndAStrayTableIsLeftAlone) {
    engine::object& c = cafe(false);
    c.get<cs_cafe>()->f_event_start();
    // Covers both the arrival at the start and the one due at 30 s, neither of which can happen
    // without a template.
    step_seconds(31.0f);
    EXPECT_EQ(cs_main::vr, 5);
    EXPECT_EQ(customers(c), 0);
    // A display spot outside the six tables: the customer neither eats nor leaves.
    w().find("obj_cafe/table1/obj_spawn_top")->get<cs_spawn_top>()->array_id = 9;
    // Slot 9 matches none of tables 0 to 5. The counter makes the customer's next action due at
    // once, and it must leave him seated.
    cs_npc& npc = seated(1);
    npc.idle_counter = 1;
    step_seconds(1.0f);
    EXPECT_EQ(npc.sit_state, posture::at_desk);
}

}  // namespace
}  // namespace game
