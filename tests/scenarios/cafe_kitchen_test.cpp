// The cafe's kitchen during a shift, through the player's own controls: the kitchen stock among
// the crates is there only while the shift runs and sells into the shift's bag; with the cooking
// panel open every cell of the bag and every control of the panel lies on the screen and takes
// the tap itself, with the shift's score counter above them.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "game/items/cs_inv_cell.h"
#include "game/items/cs_shop_btn.h"
#include "game/town/cs_cafe.h"
#include "tests/scenarios/play_fixture.h"

namespace game {
namespace {

using engine::object;

class CafeKitchenTest : public testing::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(arrive_in("scene_akihabara"));
        cs_main::player.stamina = 20;
        cs_main::player.money = 500;
        cs_main::player.equip[shirt_slot] = "61008";
        cs_main::player.equip[hat_slot] = "50028";
        object* cafe = w().find("obj_cafe");
        ASSERT_NE(cafe, nullptr);
        stock = cafe->find_child("cafe_storage/trigger_shop_kitchen");
        ASSERT_NE(stock, nullptr);
    }
    void start_shift() {
        ASSERT_NO_FATAL_FAILURE(act_at("obj_cafe/trigger_arubaito"));
        ASSERT_EQ(cs_main::req_action, "arubaito1req");
        yes();
        step_frames(2);
        ASSERT_EQ(cs_main::vr, vr_cafe_job);
        step_seconds(5.0f);  // the shift's opening banner has gone
    }
    // The front-most target where a player taps the middle of the object.
    bool takes_its_tap(const object& o) {
        const engine::rect_frame f = engine::frame_of(o);
        const engine::vec2 at = f.screen_point(f.local.center());
        const engine::vec2 screen = engine::input::screen_size();
        if (at.x <= 0.0f || at.y <= 0.0f || at.x >= screen.x || at.y >= screen.y) return false;
        const object* hit = w().find_system<engine::ui_system>()->raycast(at);
        return hit && (hit == &o || hit->is_child_of(o));
    }

    object* stock = nullptr;
};

TEST_F(CafeKitchenTest, TheKitchenStockIsThereOnlyDuringTheShiftAndSellsIntoItsBag) {
    EXPECT_FALSE(stock->active_in_hierarchy());
    const auto own_bag = cs_main::storage.inventory;
    ASSERT_NO_FATAL_FAILURE(start_shift());
    EXPECT_TRUE(stock->active_in_hierarchy());
    ASSERT_NO_FATAL_FAILURE(act_at(*stock));
    ASSERT_EQ(cs_main::gui_state, "shop");
    for (cs_shop_btn* b : w().find_components<cs_shop_btn>()) {
        if (!b->owner().active_in_hierarchy() || b->cell_value != "32001") continue;
        ASSERT_TRUE(takes_its_tap(b->owner()));
        const engine::rect_frame f = engine::frame_of(b->owner());
        const engine::vec2 at = f.screen_point(f.local.center());
        tap(at.x, at.y);
        step_frames(2);
    }
    EXPECT_EQ(cs_main::storage.inventory[4], "32001");
    EXPECT_EQ(cs_main::player.money, 500);  // the kitchen's own stock costs nothing
    press("escape");
    step_frames(2);
    ASSERT_TRUE(tap_ui("gui_main/gui_toolbar/gui_phone_btn"));
    yes();
    step_frames(2);
    EXPECT_FALSE(stock->active_in_hierarchy());
    EXPECT_EQ(cs_main::storage.inventory, own_bag);
}

TEST_F(CafeKitchenTest, TheCookingPanelsCellsAndControlsTakeThePlayersTaps) {
    ASSERT_NO_FATAL_FAILURE(start_shift());
    cs_cafe::cafecook_array[0] = "99801";
    cs_cafe::cafecook_array[1] = "32001";
    ASSERT_NO_FATAL_FAILURE(act_at("obj_cafe/obj_cafe_kitchen/trigger_cook"));
    ASSERT_EQ(cs_main::gui_state, "cafecook");
    int cells = 0;
    for (cs_inv_cell* c : w().find_components<cs_inv_cell>()) {
        if (!c->owner().active_in_hierarchy()) continue;
        ++cells;
        EXPECT_TRUE(takes_its_tap(c->owner()))
            << c->owner().parent()->name << " cell " << c->cell_ref << " is covered or off screen";
    }
    EXPECT_EQ(cells, 20 + 9);  // the bag, the cookware and eight ingredients
    const std::string panel = "gui_main/gui_inv/gui_inv_right/gui_cooking/";
    ASSERT_NO_FATAL_FAILURE(tap_control(panel + "gui_btn_plus"));
    ASSERT_NO_FATAL_FAILURE(tap_control(panel + "gui_btn_plus"));
    ASSERT_NO_FATAL_FAILURE(tap_control(panel + "gui_btn_minus"));
    EXPECT_EQ(ui::text_of(w().find(panel + "gui_cook_btn/gui_btn_timer")), "1 min");
    // Started, the panel closes and the hob cooks for that minute.
    ASSERT_NO_FATAL_FAILURE(tap_control(panel + "gui_cook_btn"));
    EXPECT_EQ(cs_main::gui_state, "none");
    const object* spot = w().find("obj_cafe")->find_child("obj_cafe_kitchen/trigger_cook");
    ASSERT_NE(spot, nullptr);
    EXPECT_FALSE(spot->active_self());
}

}  // namespace
}  // namespace game
