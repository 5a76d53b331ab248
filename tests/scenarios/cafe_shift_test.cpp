// A cafe shift through the player's own controls: in the uniform at the job spot the action
// key asks, yes starts the shift with the cafe's cookware in the bag and the first customer at
// the door, and the phone's stop question ends it unpaid but done for the day.
#include <gtest/gtest.h>

#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/core/codes.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/registry.h"
#include "game/town/cs_cafe.h"

namespace game {
namespace {

class CafeShiftTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
    }
    cs_loader& loader() { return *w().find("loader")->get<cs_loader>(); }
    bool idle() { return cs_loader::load_kind.empty() && loader().gui_loading_alpha == -1.0f; }
    bool arrive(const char* scene) {
        return run_until([&] { return idle() && w().is_scene_loaded(scene); }, 600);
    }
    void yes() { ASSERT_TRUE(tap_ui("gui_main/gui_misc/gui_req/gui_req_ok")); }
};

TEST_F(CafeShiftTest, TheUniformStartsTheShiftAndThePhoneStopsIt) {
    ASSERT_TRUE(load_scene("boot"));
    ASSERT_TRUE(arrive("scene_start"));
    cs_main::recipescafe = {"33011"};
    cs_loader::f_travel("scene_akihabara");
    ASSERT_TRUE(arrive("scene_akihabara"));
    ASSERT_TRUE(run_until([&] { return cs_main::gui_state == "none"; }, 300));
    cs_main::player.stamina = 20;
    cs_main::player.money = 100;
    cs_main::storage.inventory[0] = "31002";
    cs_main::player.equip[shirt_slot] = "61008";
    cs_main::player.equip[hat_slot] = "50028";
    engine::object* player = w().find("obj_player");
    const engine::vec3 spot = w().find("obj_cafe/trigger_arubaito")->transform().position();
    player->transform().set_position_and_rotation({spot.x, 0.0f, spot.z - 0.6f},
                                                  engine::identity_quat());
    // The action marker shows once the avatar has the spot in reach.
    ASSERT_TRUE(run_until(
        [&] {
            const engine::object* ml = w().find("gui_main/gui_ml");
            return ml && ml->active_in_hierarchy();
        },
        120));
    press("e");
    step_frames(2);
    ASSERT_EQ(cs_main::req_action, "arubaito1req");
    yes();
    step_frames(2);
    EXPECT_EQ(cs_main::vr, vr_cafe_job);
    EXPECT_EQ(cs_main::player.stamina, 18);
    EXPECT_EQ(cs_main::storage.inventory[0], "99801");
    EXPECT_TRUE(w().find("obj_cafe/npc_customer"));

    ASSERT_TRUE(tap_ui("gui_main/gui_toolbar/gui_phone_btn"));
    ASSERT_EQ(cs_main::req_action, "cafestopreq");
    yes();
    step_frames(2);
    EXPECT_EQ(cs_main::vr, vr_none);
    EXPECT_EQ(cs_main::player.limits[2], 1);
    EXPECT_EQ(cs_main::player.money, 100);  // nothing earned, nothing paid
    EXPECT_EQ(cs_main::storage.inventory[0], "31002");
}

}  // namespace
}  // namespace game
