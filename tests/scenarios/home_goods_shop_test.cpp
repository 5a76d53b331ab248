// The shopping district's home goods: at the shop's spot the action key opens the shop under its
// own title, with a cell for each piece of furniture it sells.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "engine/ui/text.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/items/cs_shop_btn.h"
#include "game/registry.h"

namespace game {
namespace {

using engine::object;

class HomeGoodsShopTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        ASSERT_TRUE(load_scene("boot"));
        ASSERT_TRUE(arrive("scene_start"));
        cs_loader::f_travel("scene_akihabara");
        ASSERT_TRUE(arrive("scene_akihabara"));
        ASSERT_TRUE(run_until([&] { return cs_main::gui_state == "none"; }, 300));
        cs_main::player.stamina = 20;
    }
    bool idle() {
        return cs_loader::load_kind.empty() &&
               w().find("loader")->get<cs_loader>()->gui_loading_alpha == -1.0f;
    }
    bool arrive(const char* scene) {
        return run_until([&] { return idle() && w().is_scene_loaded(scene); }, 600);
    }
};

TEST_F(HomeGoodsShopTest, TheShopSellsTheFurnitureUnderItsOwnTitle) {
    object* spot = w().find("trigger_shop_home");
    ASSERT_NE(spot, nullptr);
    const engine::vec3 at = spot->transform().position();
    w().find("obj_player")
        ->transform()
        .set_position_and_rotation({at.x + 0.6f, 0.0f, at.z},
                                   engine::look_rotation(engine::vec3(-1.0f, 0.0f, 0.0f)));
    ASSERT_TRUE(run_until(
        [&] {
            const object* ml = w().find("gui_main/gui_ml");
            return ml && ml->active_in_hierarchy();
        },
        120));
    press("e");
    step_frames(2);
    ASSERT_EQ(cs_main::gui_state, "shop");
    std::set<std::string> sold;
    for (cs_shop_btn* b : w().find_components<cs_shop_btn>())
        if (b->owner().active_in_hierarchy()) sold.insert(b->cell_value);
    EXPECT_EQ(sold, (std::set<std::string>{"94101", "94330", "94501", "94701"}));
    bool titled = false;
    for (engine::text* t : w().find_components<engine::text>())
        titled = titled || (t->owner().active_in_hierarchy() && t->value == "HOME GOODS");
    EXPECT_TRUE(titled);
}

}  // namespace
}  // namespace game
