// The apartment's kitchen in the sample pack, cooked at through the player's own controls:
// the action button at the cooking spot, the panel's plus control and the start button.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "game/registry.h"

namespace game {
namespace {

class CookSceneTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        use_content("content");
        frame_delta = 0.02f;  // one physics step a frame
        ASSERT_TRUE(load_scene("boot"));
        step_frames(1);
    }
    static constexpr const char* panel = "gui_main/gui_inv/gui_inv_right/gui_cooking/";
};

TEST_F(CookSceneTest, TheApartmentKitchenCooksThroughTheCookingPanel) {
    ASSERT_TRUE(load_scene("scene_apart"));
    step_frames(2);
    auto& rack = cs_main::storage.racks[17].items;
    rack.fill("0");
    rack[0] = "99801";
    rack[1] = "32001";
    rack[2] = "32002";
    cs_main::player.stamina = 10;
    cs_main::gui_state = "none";
    engine::object* spot = w().find("obj_kitchen/obj_cook/trigger_cook");
    ASSERT_NE(spot, nullptr);
    cs_main::action_trigger = engine::ref<engine::object>(spot);
    w().find("gui_main")->get<cs_main>()->f_action_btn();
    ASSERT_EQ(cs_main::gui_state, "cooking");
    EXPECT_EQ(ui::text_of(w().find(std::string(panel) + "gui_cook_btn/gui_btn_timer")), "0 min");
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(click(std::string(panel) + "gui_btn_plus"));
    ASSERT_TRUE(click(std::string(panel) + "gui_btn_minus"));
    ASSERT_TRUE(click(std::string(panel) + "gui_btn_plus"));
    EXPECT_EQ(ui::text_of(w().find(std::string(panel) + "gui_cook_btn/gui_btn_timer")), "10 min");
    ASSERT_TRUE(click(std::string(panel) + "gui_cook_btn"));
    EXPECT_EQ(cs_main::player.stamina, 9);
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_FALSE(spot->active_self());
    step_frames(605);
    EXPECT_TRUE(spot->active_self());
    EXPECT_EQ(rack[0], "99801");
    EXPECT_EQ(rack[1], "0");
    EXPECT_EQ(rack[2], "0");
    // Two recipes of the pack take rice, flour and sugar: the later one is cooked, and its
    // 15 minutes against the 10 given cost 2 points a minute.
    EXPECT_EQ(rack[9], "33072/90");
}

}  // namespace
}  // namespace game
