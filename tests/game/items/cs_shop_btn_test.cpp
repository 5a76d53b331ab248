/*
 * Builds shop cells from their template and checks what they display and what a tap on them does.
 * cell() gives a cell its value, the tests then let frames pass or tap it, and the outcome is read
 * from the cell's child objects and from the player's money and inventory. Money, inventory and
 * gui_state are static in cs_main, so the fixture sets the shop state and a starting sum before
 * each test.
 */
#include "game/items/cs_shop_btn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/resource/resources.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_anim_jump.h"
#include "game/dialogue/ui_bridge.h"
#include "game/items/cs_gui_inv.h"
#include "tests/game/items/items_fixture.h"

namespace game {
namespace {

using engine::object;

class CsShopBtnTest : public testing::ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        frame_delta = 0.02f;  // one physics step a frame
        cs_main::gui_state = "shop";
        cs_main::player.money = 1000;
    }
    cs_shop_btn& cell(const std::string& value) {
        object* o = w().instantiate(*engine::resources::load_template("items/pf_shop_cell"));
        auto* btn = o->get<cs_shop_btn>();
        btn->cell_value = value;
        btn->f_set_sprite(value);
        return *btn;
    }
    static std::string count(cs_shop_btn& b) {
        return ui::text_of(b.owner().find_child("cell_count"));
    }
    static engine::image& icon(cs_shop_btn& b) {
        return *b.owner().find_child("cell_img")->get<engine::image>();
    }
    static engine::colour face(cs_shop_btn& b) {
        return b.owner().find_child("gui_btn_gen")->get<engine::image>()->colour;
    }
    // Compares whole strings, so an entry with further fields after the uid would not be counted.
    int in_bag(const std::string& value) {
        int n = 0;
        for (const std::string& v : cs_main::storage.inventory) n += v == value;
        return n;
    }
};

TEST_F(CsShopBtnTest, TheCellShowsStackCountsAndItsIconOrElseTheUid) {
    struct row {
        const char* value;
        const char* count_now;
        const char* count_later;
        bool icon;
    } rows[] = {
        {"91001/0/5", "5", "5", true},        // a stacking category shows its count
        {"30001/100/3", "", "30001", false},  // food does not stack; no icon: the uid
        {"91001", "", "", true},
        {"60005", "", "60005", false},
    };
    // The count is read twice because the uid is filled in later than the stack count. "60005" has
    // neither stack nor icon: its text is empty at first and reads "60005" two frames on.
    for (const row& r : rows) {
        cs_shop_btn& b = cell(r.value);
        EXPECT_EQ(count(b), r.count_now) << r.value;
        step_frames(2);
        EXPECT_EQ(count(b), r.count_later) << r.value;
        EXPECT_EQ(icon(b).sprite.empty(), !r.icon) << r.value;
        EXPECT_FLOAT_EQ(icon(b).colour.a, r.icon ? 1.0f : 0.0f) << r.value;
    }
    cs_shop_btn& b = cell("91001");
    step_frames(2);
    // f_set_sprite also stores the value it is given, so passing "0" empties a cell that was in
    // use.
    b.f_set_sprite("0");
    EXPECT_EQ(b.cell_value, "0");
    EXPECT_TRUE(icon(b).sprite.empty());
    EXPECT_FLOAT_EQ(icon(b).colour.a, 0.0f);
    EXPECT_EQ(cs_shop_btn().info_pos, engine::vec2(1152.0f, 0.0f));
}

TEST_F(CsShopBtnTest, AShopTapFlashesGreyAQuarterSecondAndBuys) {
    cs_shop_btn& b = cell("90603");
    step_frames(1);
    b.f_btn();
    EXPECT_EQ(face(b), (engine::colour{0.5f, 0.5f, 0.5f, 1.0f}));
    // The price is 700: 1000 falls to 300, which is too little for the second tap below.
    EXPECT_EQ(cs_main::player.money, 300);
    EXPECT_EQ(in_bag("90603"), 1);
    // The two steps bracket the flash: still grey after 0.2 s, white again by 0.3 s.
    step_seconds(0.2f);
    EXPECT_EQ(face(b), (engine::colour{0.5f, 0.5f, 0.5f, 1.0f}));
    step_seconds(0.1f);
    EXPECT_EQ(face(b), engine::colour::white);
    b.f_btn();  // too little money left: it still flashes, nothing is bought
    EXPECT_EQ(face(b), (engine::colour{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(cs_main::player.money, 300);
    EXPECT_EQ(in_bag("90603"), 1);
    EXPECT_FALSE(b.owner().find_child("gui_btn_gen")->get<cs_anim_jump>());

    cs_shop_btn& empty = cell("0");
    step_seconds(0.3f);
    empty.f_btn();
    empty.f_simple_btn();
    EXPECT_EQ(face(empty), engine::colour::white);
    EXPECT_EQ(cs_main::player.money, 300);
}

TEST_F(CsShopBtnTest, TheCapsuleCellTurnsOnceAndRefusesTapsWhileTurning) {
    // With 2000 and a price of 500, the tap in mid-turn could be paid for, so its refusal can't
    // come from lack of money. Three taps buy two capsules.
    cs_main::player.money = 2000;
    cs_shop_btn& b = cell("92002");
    step_frames(1);
    object& gen = *b.owner().find_child("gui_btn_gen");
    b.f_gacha_btn();
    step_frames(3);
    b.f_gacha_btn();
    EXPECT_EQ(in_bag("92002"), 1);
    EXPECT_EQ(cs_main::player.money, 1500);
    EXPECT_EQ(face(b), engine::colour::white);  // a capsule tap never flashes
    // Eleven frames of 0.02 s, or 0.22 s, have now passed since the first tap. The turn is over
    // once cs_anim_jump is gone from the button, and the next tap buys again.
    step_frames(8);
    EXPECT_FALSE(gen.get<cs_anim_jump>());
    const float turned = gen.transform().local_euler_angles().z;
    // Angles wrap at 360, so a tiny error either way may read as just above 0 or just below 360.
    EXPECT_TRUE(turned < 0.5f || turned > 359.5f) << turned;  // one whole turn
    b.f_gacha_btn();
    EXPECT_EQ(in_bag("92002"), 2);
    EXPECT_EQ(cs_main::player.money, 1000);
}

}  // namespace
}  // namespace game
