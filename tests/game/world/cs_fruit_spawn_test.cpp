/*
 * Grows fruit on a house plant and picks it, checking both the objects in the scene and the text
 * of the plant's slot in storage. A slot reads as item, three digits and a count, such as
 * 40101/120/100, with one digit for each fruit spot: 0 is empty, 1 unripe and 2 ripe. A night goes
 * through the spawn top, raises the digits and spawns the fruit to match; a pick writes a single
 * digit back. Storage has to be filled before the night or spawn call that reads it.
 */
#include "game/world/cs_fruit_spawn.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/core/cs_main.h"
#include "game/items/cs_spawn_top.h"
#include "game/world/cs_fruit.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using engine::object;

class CsFruitSpawnTest : public testing::GameTest {
protected:
    // A plant shown on house slot `slot`, with the fruit template beside it; the spot only
    // carries the slot, it does not rebuild the hand-made plant.
    object& plant(int slot, bool with_fruit = true) {
        object& tpl = spawn(R"({"name": "pf_fruit", "components": [{"type": "mesh_renderer"}],
            "children": [{"name": "pf_item_obtain",
                          "components": [{"type": "cs_action", "obtain": "40201"}]}]})");
        // The fruit's colour is read from its first material, so the template needs one.
        tpl.get<engine::renderer>()->shared_materials = {std::make_shared<engine::material>()};
        object& house = spawn(R"({"name": "house_array", "children": [
            {"name": "obj_spawn_top1", "components": [
              {"type": "cs_spawn_top", "enabled": false, "array_id": )" +
                              std::to_string(slot) +
                              R"(, "array_ref": "house_array"}],
             "children": [{"name": "obj_spawned", "components": [
               {"type": "cs_fruit_spawn", "color1": "#00FF00", "color2": "#FF0000")" +
                              (with_fruit ? R"(, "pf_fruit": "pf_fruit")" : "") + R"(,
                "spawn0": "house_array/obj_spawn_top1/obj_spawned/s0",
                "spawn1": "house_array/obj_spawn_top1/obj_spawned/s1",
                "spawn2": "house_array/obj_spawn_top1/obj_spawned/s2"}],
               "children": [{"name": "s0", "position": [-1, 1, 0]}, {"name": "s1", "position": [0, 1, 0]},
                            {"name": "s2", "position": [1, 1, 0]}]}]}]})");
        top = house.find_child("obj_spawn_top1")->get<cs_spawn_top>();
        return *house.find_child("obj_spawn_top1/obj_spawned");
    }
    // Fruit hangs under the spot for its digit; the result is null while that spot is empty.
    object* fruit(object& p, int k) {
        return p.find_child("s" + std::to_string(k) + "/fruit_spawned");
    }
    // Checks for missing fruit first, so an empty spot gives null instead of a lookup on a null
    // object.
    object* pickup(object& p, int k) {
        object* f = fruit(p, k);
        return f ? f->find_child("pf_item_obtain") : nullptr;
    }
    // Calls the daily update by hand, since the spawn top is disabled in this fixture.
    void night() { top->f_daily_update(); }

    cs_spawn_top* top = nullptr;
};

TEST_F(CsFruitSpawnTest, FruitGrowsANightAStageAndRipeFruitCanBePicked) {
    cs_main::storage.house[5] = "40101";
    object& p = plant(5);
    night();
    // A bare item gains three digits and a count of 100, and the empty spots grow to stage 1 in
    // the same night.
    EXPECT_EQ(cs_main::storage.house[5], "40101/111/100");
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(fruit(p, k)) << k;
        EXPECT_FALSE(pickup(p, k)->active_self());
        EXPECT_EQ(
            engine::to_html(fruit(p, k)->get<engine::renderer>()->materials()[0]->color(), false),
            "00FF00");
    }
    night();
    EXPECT_EQ(cs_main::storage.house[5], "40101/222/100");
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(pickup(p, k)->active_self()) << k;
        // The template carries no cs_fruit, so the component found here was added on the way to
        // ripeness, along with the digit and slot it belongs to.
        const cs_fruit* f = pickup(p, k)->get<cs_fruit>();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->fruit_id, k);
        EXPECT_EQ(f->house_id, 5);
    }
    // Picking fruit 1 clears only the middle digit, 222 to 202. The next night raises that 0 to 1
    // and leaves the two ripe digits at 2.
    pickup(p, 1)->get<cs_fruit>()->f_fruit_update("0");
    w().destroy(fruit(p, 1));
    EXPECT_EQ(cs_main::storage.house[5], "40101/202/100");
    // Lets the destroyed fruit leave the scene before the next night looks at its spot.
    step_frames(1);
    night();
    EXPECT_EQ(cs_main::storage.house[5], "40101/212/100");
    EXPECT_FALSE(pickup(p, 1)->active_self());
    // The first of these nights makes 212 into 222, and the second shows that a digit stops at 2.
    night();
    night();
    EXPECT_EQ(cs_main::storage.house[5], "40101/222/100");
}

TEST_F(CsFruitSpawnTest, SlotsAreReadAndWrittenInTheirFullForm) {
    // In the second row 120 becomes 221: the 1 and the 0 go up, and the 2 stays. The last row
    // shows that the slot is written out in full even when nothing can grow.
    struct row {
        const char* slot;
        bool with_fruit;
        const char* after_night;
    } rows[] = {{"40101/1/7", true, "40101/111/7"},       // short digits read as none
                {"40101/120/", true, "40101/221/0"},      // an empty count reads 0
                {"40101/120/12", false, "40101/120/12"},  // no fruit template: no growth
                {"40101", false, "40101/000/100"}};
    for (const row& r : rows) {
        cs_main::storage.house[2] = r.slot;
        object& p = plant(2, r.with_fruit);
        night();
        EXPECT_EQ(cs_main::storage.house[2], r.after_night) << r.slot;
        // The parent's parent is the whole house. It goes together with the template, because the
        // next row spawns both again under the same names and refers to them by name.
        w().destroy(p.parent()->parent());
        w().destroy(w().find("pf_fruit"));
        step_frames(1);
    }
}

TEST_F(CsFruitSpawnTest, NoDigitsLeaveTheFruitThereAlone) {
    cs_main::storage.house[1] = "40101/200/100";
    object& p = plant(1);
    p.get<cs_fruit_spawn>()->f_spawn();
    ASSERT_TRUE(pickup(p, 0)->active_self());
    // A digit of 0 only means that nothing is spawned. Fruit already hanging there is not removed,
    // and spot 1 stays empty.
    cs_main::storage.house[1] = "40101/000/100";
    p.get<cs_fruit_spawn>()->f_spawn();
    EXPECT_TRUE(pickup(p, 0)->active_self());
    EXPECT_FALSE(fruit(p, 1));
}

TEST_F(CsFruitSpawnTest, PickingWritesOneDigitAndOnlyIntoAHouseSlot) {
    // The fruit id picks the digit to overwrite, so id 2 turns 222 into 220, while id 3 has no
    // digit and changes nothing. A bare item gets a count of 0 from a pick, whereas a night gives
    // it 100.
    struct row {
        const char* slot;
        int fruit_id;
        const char* after;
    } rows[] = {{"40101/222/100", 2, "40101/220/100"},
                {"40101/222", 0, "40101/022/0"},  // a count-less slot's pick writes "0"
                {"40101", 1, "40101/000/0"},
                {"40101/222/100", 3, "40101/222/100"}};
    object& o = spawn(R"({"name": "pf_item_obtain", "components": [{"type": "cs_fruit"}]})");
    auto& f = *o.get<cs_fruit>();
    for (const row& r : rows) {
        cs_main::storage.house[4] = r.slot;
        f.house_id = 4;
        f.fruit_id = r.fruit_id;
        f.f_fruit_update("0");
        EXPECT_EQ(cs_main::storage.house[4], r.after) << r.slot;
    }
    cs_main::storage.house[3] = "40101/222/100";
    // A copy of all slots, so that a stray write to any of them shows up.
    const auto before = cs_main::storage.house;
    // These are the nearest indices outside the array at either end; both have to be refused
    // without touching storage.
    for (int bad : {-1, static_cast<int>(before.size())}) {
        f.house_id = bad;
        f.f_fruit_update("0");
    }
    EXPECT_EQ(cs_main::storage.house, before);
    EXPECT_TRUE(logged_containing("does not exist"));

    object& p = plant(99);
    night();
    EXPECT_FALSE(fruit(p, 0));
    EXPECT_EQ(cs_main::storage.house, before);
}

}  // namespace
}  // namespace game
