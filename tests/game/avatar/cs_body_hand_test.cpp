// The eating tick at the table and from the hand, the head held on a phone, doors with their
// locks and keys, and the body pillow's way back into the hand.
#include <gtest/gtest.h>

#include <string>

#include "game/avatar/cs_body.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_clothes.h"
#include "game/world/cs_door.h"
#include "tests/game/avatar/avatar_fixture.h"

namespace game {
namespace {

class HandTest : public testing::AvatarTest {
protected:
    // Runs the idle counter out: the next physics step is a tick.
    void tick() {
        body_->idle_counter = 1;
        step_frames(1);
    }
};

TEST_F(HandTest, ATableMealWithoutAPartnerIsEatenBiteByBite) {
    cs_main::bench_spot = &spawn(R"({"name": "trigger_table"})");
    cs_main::player.gfref = no_partner;
    cs_body::sit_state = 11;
    cs_main::gui_state = "eat";
    std::string& meal = cs_main::storage.racks[2].items[0];
    meal = "33001/80/2";
    tick();
    EXPECT_EQ(meal, "33001/80/1");
    EXPECT_GE(body_->idle_counter, 199);
    EXPECT_EQ(body_->idle_state, 2);  // the head bends over the bowl
    EXPECT_TRUE(plays(3, "metarig|HandEat"));
    tick();
    EXPECT_EQ(meal, "33001/80/0");
    tick();
    EXPECT_EQ(meal, "0");
    EXPECT_EQ(cs_main::gui_state, "none");
}

TEST_F(HandTest, WithAGirlToShareItThePlayerBitesButLeavesTheSlotToHer) {
    cs_main::bench_spot = &spawn(R"({"name": "trigger_table"})");
    cs_main::player.gfref = created_girl;
    cs_main::player.mode = mode_created_girl;
    cs_body::sit_state = 1;
    cs_main::gui_state = "eat";
    cs_main::storage.racks[2].items[0] = "33001/80/2";
    tick();
    EXPECT_EQ(cs_main::storage.racks[2].items[0], "33001/80/2");
    EXPECT_GE(body_->idle_counter, 199);  // a bite all the same
}

TEST_F(HandTest, WhatIsHeldIsSippedThenTheHandEmpties) {
    struct row {
        const char* held;
        const char* after_sip;
        const char* last;                                    // a value with no portion left
    } rows[] = {{"30001/80/1", "30001/80/0", "30001/80/0"},  // the last portion
                {"31002", "31002/100/2", "31002/100/0"}};    // no fields: quality 100, 3 portions
    for (const row& r : rows) {
        SCOPED_TRACE(r.held);
        cs_main::player.equip[8] = r.held;
        tick();
        EXPECT_EQ(cs_main::player.equip[8], r.after_sip);
        EXPECT_EQ(body_->idle_state, 2);
        cs_main::player.equip[8] = r.last;
        tick();
        EXPECT_EQ(cs_main::player.equip[8], "0");
        EXPECT_EQ(player_->get<cs_clothes>()->held, "0");
    }
}

TEST_F(HandTest, WithThePhoneInHandTheHeadStaysOnIt) {
    player_->get<cs_clothes>()->obj_hold = &spawn(R"({"name": "obj_phone"})");
    cs_main::player.equip[8] = "90001";
    tick();
    EXPECT_EQ(body_->head_rot_target, engine::vec3(15.0f, 0.0f, 0.0f));
    EXPECT_EQ(body_->idle_counter, 230);
    EXPECT_EQ(body_->idle_state, 2);  // no idle look begins
}

TEST_F(HandTest, DoorsOpenUnlessLockedAndAKeyIsUsedUpOnce) {
    engine::object& door = spawn(R"({"name": "obj_door", "components": [{"type": "cs_door",
        "move_target": 1}], "children": [{"name": "trigger_door"}]})");
    auto* d = door.get<cs_door>();
    engine::object* spot = door.find_child("trigger_door");
    struct row {
        const char* lock;
        const char* bag0;  // the first bag slot
        const char* key;   // the line shown, empty for none
        bool toggles;
        const char* lock_after;
        const char* bag_after;
    } rows[] = {
        {"0", "0", "", true, "0", "0"},
        {"1", "90101", "doorlock", false, "1", "90101"},
        {"90101", "0", "needitem", false, "90101", "0"},
        {"90101", "90101", "useditem", false, "0", "0"},
        {"90101", "90101/3", "useditem", false, "0", "0"},  // the key's own fields do not matter
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.lock) + " " + r.bag0);
        d->door_state = 0;
        d->cooldown = 0;
        d->door_lock = r.lock;
        cs_main::storage.inventory[0] = r.bag0;
        body_->f_door_open(spot);
        EXPECT_EQ(d->door_state, r.toggles ? 1 : 0);
        if (*r.key) {
            EXPECT_TRUE(said(r.key)) << line();
        } else {
            EXPECT_EQ(line(), "");
        }
        EXPECT_EQ(d->door_lock, r.lock_after);
        EXPECT_EQ(cs_main::storage.inventory[0], r.bag_after);
        quiet();
    }
    // Unlocked by its key, the door now opens; a moving door is left alone.
    d->door_state = 0;
    d->cooldown = 0;
    body_->f_door_open(spot);
    EXPECT_EQ(d->door_state, 1);
    d->cooldown = 0;
    d->move_target = 0.0f;  // moving: not even the lock is looked at
    body_->f_door_open(spot);
    EXPECT_EQ(line(), "");
    EXPECT_EQ(d->door_state, 1);
}

TEST_F(HandTest, ThePillowComesBackToTheHandUnlessItIsStored) {
    struct row {
        int mode;
        bool in_rack;
        const char* hand_after;
    } rows[] = {{mode_pillow, false, "90202"}, {mode_pillow, true, "0"}, {mode_story, false, "0"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.in_rack);
        cs_main::player.mode = r.mode;
        cs_main::player.pillow = "90202";
        cs_main::player.equip[8] = "0";
        cs_main::storage.racks[5].items[3] = r.in_rack ? "90202" : "0";
        spawn(R"({"name": "pf_pillow"})");  // left on a bench in the last scene
        body_->f_pillow_restore();
        EXPECT_EQ(cs_main::player.equip[8], r.hand_after);
        EXPECT_EQ(w().find("pf_pillow") == nullptr, r.mode == mode_pillow);
        step_frames(1);
    }
}

}  // namespace
}  // namespace game
