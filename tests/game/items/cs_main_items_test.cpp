/*
 * Checks the item and money operations of cs_main: pricing, buying, picking up, wearing, selling
 * and taking a shown item. They communicate through static state, so a test sets money, equipment,
 * posture and screen name, makes one call and reads the arrays back. Equipment entry 8 is the hand
 * and entry 11 the charm that changes shop prices. The name in gui_state decides which rules
 * apply, for prices as for rewards.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/graphic.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "game/interaction/cs_action.h"
#include "game/items/cs_gui_inv.h"
#include "game/looks/cs_clothes.h"
#include "tests/game/items/items_fixture.h"

namespace game {
namespace {

class CsMainItemsTest : public testing::ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        player = &spawn(R"({"name": "obj_player", "components": [{"type": "cs_clothes"}]})");
        m->obj_player = engine::ref<engine::object>(player);
        // Starts with no screen open; tests whose result depends on a screen set its name
        // themselves.
        cs_main::gui_state = "none";
    }
    engine::object* player = nullptr;
};

TEST_F(CsMainItemsTest, PricesCountUpToNinetyNineUnitsAndFollowTheCharmOutsideTheCounter) {
    // One 91001 costs 10 and counts stop at 99, so 150 units and a number too large for an int
    // both give 990. An empty, negative or unreadable count gives a price of 0, unlike a merge of
    // stacks, where a damaged count reads as one unit.
    struct row {
        const char* id;
        const char* charm;
        const char* state;
        int price;
    } rows[] = {
        {"91001", "90302", "shop", 8},   // 10 / 1.25
        {"91002", "90312", "shop", 4},   // 3 × 1.5 = 4.5, to the even 4
        {"91001", "90302", "sell", 10},  // the counter pays the plain price
        {"91002", "90312", "sell", 3},  {"91001/0/150", "0", "shop", 990},
        {"91001/0/", "0", "shop", 0},   {"91001/0/-5", "0", "shop", 0},
        {"91001/0/x7", "0", "shop", 0}, {"91001/0/99999999999", "0", "shop", 990},
        {"0", "90312", "shop", 0},      {"99999", "0", "shop", 0},  // no price node
        {"9']x", "0", "shop", 0},
    };
    for (const row& r : rows) {
        cs_main::player.equip[11] = r.charm;
        cs_main::gui_state = r.state;
        EXPECT_EQ(m->f_sell_price(r.id), r.price) << r.id << " " << r.charm << " " << r.state;
    }
    // The rows after that sale ran in the shop state and must have left the counter's label alone.
    EXPECT_EQ(ui::text_of(&at("gui_inv/gui_inv_sell/gui_sell_price")), "3￥");  // the last sale
}

TEST_F(CsMainItemsTest, BuyingRefusesInItsOrderAndPaysUnlessOnTheCafeShift) {
    // The price is 400, as 1000 falls to 600. The second row fails on money and space at once and
    // so shows which check comes first. In the last row 100 would not be enough, yet the purchase
    // goes through and costs nothing.
    struct row {
        int money;
        int vr;
        bool full;
        const char* line;  // message key, empty for a purchase
        int money_after;
    } rows[] = {
        {1000, 0, false, "", 600},
        {100, 0, true, "nomoney", 100},  // no money beats a full bag
        {1000, 0, true, "invfull", 1000},
        {100, 5, false, "", 100},  // free on the cafe shift
    };
    for (const row& r : rows) {
        quiet();
        cs_main::storage.inventory.fill(r.full ? "60005" : "0");
        cs_main::player.money = r.money;
        cs_main::vr = r.vr;
        m->f_item_buy("93012");
        EXPECT_EQ(cs_main::player.money, r.money_after) << r.money << " " << r.vr;
        if (*r.line) {
            EXPECT_TRUE(said(r.line)) << line();
        } else {
            EXPECT_EQ(cs_main::storage.inventory[0], "93012");
        }
    }
    quiet();
    cs_main::vr = 0;
    cs_main::storage.inventory.fill("0");
    m->f_item_buy("99999");  // no price: nothing at all
    EXPECT_EQ(cs_main::storage.inventory[0], "0");
    EXPECT_EQ(line(), "");
    // The charm divides the price by 1.25: 400 becomes 320, which leaves 680 of 1000. The purchase
    // also wears the charm down from 100 to 80.
    cs_main::player.equip[11] = "90302/100";
    cs_main::player.money = 1000;
    m->f_item_buy("93012");
    EXPECT_EQ(cs_main::player.money, 680);
    EXPECT_EQ(cs_main::player.equip[11], "90302/80");
}

TEST_F(CsMainItemsTest, PickingUpRefusesInItsOrder) {
    // 90603 is carried in the hand and needs it free. 93011 goes into the bag, but is still
    // refused for full hands when the hand is taken with vr at 5, or when wgun is 2 although the
    // hand slot is empty.
    struct row {
        const char* item;
        const char* hand;
        int wgun;
        int sit;
        int vr;
        const char* line;
    } rows[] = {
        {"90603", "90001", 0, posture::standing, 0, "handsfull"},
        {"93011", "90001", 0, posture::standing, 5, "handsfull"},
        {"93011", "0", 2, posture::standing, 0, "handsfull"},
        {"93011", "0", 0, posture::swimming, 0, "notnow"},
        {"93011", "0", 0, posture::seated, 0, "sitlock"},
    };
    for (const row& r : rows) {
        quiet();
        cs_main::player.equip[8] = r.hand;
        cs_body::wgun = r.wgun;
        cs_body::sit_state = r.sit;
        cs_main::vr = r.vr;
        EXPECT_FALSE(m->f_item_obtain(r.item)) << r.line;
        EXPECT_TRUE(said(r.line)) << r.line << ": " << line();
        EXPECT_EQ(cs_main::storage.inventory[0], "0");
    }
    // The last row left posture and vr set; without clearing them the pickups below would be
    // refused too.
    cs_body::wgun = 0;
    cs_body::sit_state = posture::standing;
    cs_main::vr = 0;
    cs_main::player.equip[8] = "0";
    EXPECT_TRUE(m->f_item_obtain("90603"));
    EXPECT_EQ(cs_main::player.equip[8], "90603");
    EXPECT_EQ(player->get<cs_clothes>()->held, "90603");
    EXPECT_EQ(cs_main::storage.inventory[0], "0");
    cs_main::player.limits[0] = 0;
    EXPECT_TRUE(m->f_item_obtain("93011"));
    EXPECT_TRUE(m->f_item_obtain("91001"));
    EXPECT_TRUE(m->f_item_obtain("60005"));
    // Three pickups since the reset raise the counter by two, so it does not count every item
    // taken.
    EXPECT_EQ(cs_main::player.limits[0], 2);
    EXPECT_EQ(cs_main::storage.inventory[0], "93011");
    quiet();
    cs_main::storage.inventory.fill("60005");
    EXPECT_FALSE(m->f_item_obtain("93011"));
    EXPECT_TRUE(said("invfull"));
}

TEST_F(CsMainItemsTest, TheFashionRewardComesOncePerItemOnThePlayersScreen) {
    // The reward is about one point per thousand yen, at least 1 and at most 10: 400 yen gives 1
    // and 25,000 gives 10 instead of 25. 60005/2 and 60005 count as the same item, so the second
    // one gains nothing.
    struct row {
        const char* state;
        const char* slot;
        const char* value;
        int gained;
    } rows[] = {
        {"inv_player", "600", "60005/2", 2},  // 2,500 yen
        {"inv_player", "500", "50003", 1},    // 400 yen still gives one
        {"inv_player", "600", "62001", 10},   // 25,000 yen gives at most ten
        {"inv_player", "600", "60005", 0},    // worn before
        {"inv_player", "900", "80002", 0},    // the hand never rewards
        {"inv_player", "600", "0", 0},
        {"inv_chara", "800", "80002", 0},  // the girlfriend's screen rewards nothing
    };
    for (const row& r : rows) {
        cs_main::gui_state = r.state;
        // The skill adds up from row to row, so each row is judged by the difference.
        const int before = cs_main::player.skills[5];
        m->f_slot_change(r.slot, r.value);
        EXPECT_EQ(cs_main::player.skills[5] - before, r.gained) << r.slot << " " << r.value;
    }
    // The list holds bare uids in the order first worn. 80002 is missing from it, since neither
    // the hand nor the other screen records an item.
    EXPECT_EQ(cs_main::player.exp1, (std::vector<std::string>{"60005", "50003", "62001"}));
    cs_main::gui_state = "inv_player";
    m->f_slot_change("900", "90001/3");
    // The hand receives the uid without its /3.
    EXPECT_EQ(player->get<cs_clothes>()->held, "90001");
}

TEST_F(CsMainItemsTest, SellingPaysTheCounterAndEmptiesIt) {
    cs_main::sell_array[0] = "91001/0/12";
    engine::object& spot_owner = spawn(R"({"name": "obj_shopkeeper", "children": [
        {"name": "trigger_sellsq"}, {"name": "obj_sq_spawn"}]})");
    cs_main::interact_spot = engine::ref<engine::object>(spot_owner.find_child("trigger_sellsq"));
    open("sellsq");
    cs_main::player.money = 0;
    cs_main::player.limits[3] = 0;
    m->f_sell();
    // Twelve units at 10 each make 120.
    EXPECT_EQ(cs_main::player.money, 120);
    // The limit counts sales and not units: twelve pieces raise it by one.
    EXPECT_EQ(cs_main::player.limits[3], 1);
    EXPECT_EQ(cs_main::sell_array[0], "0");
    EXPECT_EQ(at("gui_inv/parent_right/pf_sell_cell").get<cs_inv_cell>()->cell_value, "0");
    EXPECT_EQ(ui::text_of(&at("gui_inv/gui_inv_sell/gui_sell_price")), "0￥");
    auto* btn = at("gui_inv/gui_inv_sell/gui_sell_btn").get<engine::graphic>();
    // The button turns dark at once and is back at full brightness within 0.3 seconds, so both
    // moments are checked.
    EXPECT_FLOAT_EQ(btn->colour.r, 0.5f);
    step_seconds(0.3f);
    EXPECT_FLOAT_EQ(btn->colour.r, 1.0f);
    m->f_sell();  // an empty counter pays nothing
    EXPECT_EQ(cs_main::player.money, 120);
}

TEST_F(CsMainItemsTest, TheShownItemGoesIntoTheBagAndTheViewCloses) {
    engine::object& owner =
        spawn(R"({"name": "obj_find", "children": [{"name": "trigger_find"}]})");
    // The item to give is read from the pickup inside the details view, while the trigger stands
    // for the object in the world.
    engine::object& details = spawn(R"({"name": "obj_details", "children": [
        {"name": "pf_item_obtain", "components": [{"type": "cs_action", "action": "obtain",
                                                   "obtain": "93012"}]}]})");
    cs_main::action_trigger = engine::ref<engine::object>(owner.find_child("trigger_find"));
    cs_main::action_details = engine::ref<engine::object>(&details);
    cs_main::gui_state = "details";
    m->f_obtain_final();
    EXPECT_EQ(cs_main::storage.inventory[0], "93012");
    // The trigger's owner has to disappear as a whole, or the same item could be taken again.
    EXPECT_EQ(w().find("obj_find"), nullptr);
    EXPECT_EQ(cs_main::gui_state, "none");
    m->f_obtain_simple("91001");
    EXPECT_EQ(cs_main::storage.inventory[1], "91001");
    cs_main::storage.inventory.fill("60005");
    m->f_obtain_simple("91001");  // a full bag drops it without a word
    EXPECT_EQ(line(), "");
}

}  // namespace
}  // namespace game
