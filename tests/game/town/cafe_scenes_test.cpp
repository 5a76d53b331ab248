// The sample pack's venues: the shopping district's cafe takes its first customer to a table,
// where it orders, and the shrine's leaf yard holds a day's job.
#include <gtest/gtest.h>

#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/registry.h"
#include "game/town/cs_arubaito.h"
#include "game/town/cs_cafe.h"
#include "game/town/cs_npc.h"
#include "game/town/cs_screen.h"

namespace game {
namespace {

class CafeScenesTest : public engine::world_test {
protected:
    // The types are registered and the content folder chosen before the first scene loads, since
    // loading needs both. Each test then loads its venue on top of what "boot" has set up.
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        use_content("content");
        frame_delta = 0.02f;
        ASSERT_TRUE(load_scene("boot"));
        step_frames(1);
    }
};

TEST_F(CafeScenesTest, TheCafesFirstCustomerSitsDownAndOrders) {
    // With a single dish on the menu the customer's order is known beforehand.
    cs_main::recipescafe = {"33011"};
    ASSERT_TRUE(load_scene("scene_akihabara"));
    step_frames(2);
    engine::object* cafe = w().find("obj_cafe");
    ASSERT_NE(cafe, nullptr);
    // The customer may be sent to any table, so each of the six must have its seat trigger and its
    // screen text.
    for (int k = 0; k < 6; ++k) {
        const std::string t = "obj_table" + std::to_string(k);
        EXPECT_TRUE(cafe->find_child(t + "/trigger_2desk")) << t;
        EXPECT_TRUE(cafe->find_child(t + "/obj_screen/screen/text")) << t;
    }
    EXPECT_EQ(w().find("obj_cafe/obj_npc_waitress")->get<cs_npc>()->sub_behavior, "wait");
    cafe->get<cs_cafe>()->f_event_start();
    ASSERT_EQ(cs_main::vr, vr_cafe_job);
    // Time for the customer to appear, walk to a table, sit down and order.
    step_seconds(25.0f);
    const engine::object* guest = cafe->find_child("npc_customer");
    ASSERT_NE(guest, nullptr);
    const cs_npc& npc = *guest->get<cs_npc>();
    EXPECT_EQ(npc.sit_state, posture::at_desk);
    EXPECT_EQ(npc.request_food, "33011");
    // The table is not fixed: the customer's own number names it, so 2 means "obj_table2". Its
    // screen must show the same order the customer holds.
    const std::string table = "obj_table" + std::to_string(npc.npc_wp_id);
    EXPECT_EQ(cafe->find_child(table + "/obj_screen")->get<cs_screen>()->order_id, "33011");
}

TEST_F(CafeScenesTest, TheShrinesLeafYardHoldsTenLeaves) {
    ASSERT_TRUE(load_scene("scene_jinja"));
    step_frames(2);
    auto* job = w().find("trigger_arubaito")->get<cs_arubaito>();
    ASSERT_NE(job, nullptr);
    job->f_event_start();
    EXPECT_EQ(cs_main::vr, vr_leaf_job);
    // Ten is the fewest leaves that still make a job, so removing one from the scene would have
    // the job refused.
    EXPECT_EQ(job->leaves_total, 10);
}

}  // namespace
}  // namespace game
