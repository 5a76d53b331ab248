// The sample scenes' townspeople: the shrine sends a visitor on its route after 9:00, and the
// school seats the three classmates at their desks at 8:50.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/core/cs_main.h"
#include "game/registry.h"
#include "game/town/cs_npc.h"
#include "game/town/cs_npc_create.h"

namespace game {
namespace {

// Works on the real content instead of a hand-made yard, so a change to the scenes can break these
// tests without any change in code. The types must be registered before the first scene is loaded,
// or its components could not be made.
class TownScenesTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        use_content("content");
        frame_delta = 0.02f;
        ASSERT_TRUE(load_scene("boot"));
        step_frames(1);
    }
};

TEST_F(TownScenesTest, TheShrineSendsAVisitorOnItsRouteAfterNine) {
    // The time is in hours with a decimal fraction, so 9.5 is half past nine. It is set before the
    // scene is loaded.
    cs_main::player.timecount = 9.5f;
    ASSERT_TRUE(load_scene("scene_jinja"));
    step_seconds(1.5f);
    const engine::object* visitors = w().find("npc_creator/visitors");
    ASSERT_NE(visitors, nullptr);
    ASSERT_EQ(visitors->child_count(), 1u);
    const cs_npc& npc = *visitors->child(0)->get<cs_npc>();
    EXPECT_EQ(npc.behavior, "visitor");
    EXPECT_EQ(npc.wp_array.size(), 7u);
    EXPECT_EQ(npc.sub_behavior, "walk");
    EXPECT_EQ(npc.wp_array.back()->name, "wp_return");  // the shuffle keeps the exit last
}

TEST_F(TownScenesTest, AtTenToNineTheClassmatesSitAtTheirDesks) {
    cs_main::player.daycount = 2;
    // 0.85 of an hour is 51 minutes, so this is 8:51, just past the time to be seated.
    cs_main::player.timecount = 8.85f;
    cs_main::girls_count = 0;
    ASSERT_TRUE(load_scene("scene_school"));
    // Long enough for all three to reach their desks and go through the steps of sitting down.
    step_seconds(8.0f);
    const engine::object* girls = w().find("npc_creator/girls");
    ASSERT_NE(girls, nullptr);
    ASSERT_EQ(girls->child_count(), 3u);
    for (const engine::object* g : girls->children()) {
        const cs_npc& npc = *g->get<cs_npc>();
        EXPECT_EQ(npc.sit_state, 6) << npc.npc_name;
        EXPECT_EQ(npc.sub_behavior, "study") << npc.npc_name;
    }
}

TEST_F(TownScenesTest, TheSchoolsPatrolStartsAtItsOwnPostNotAtThePlayer) {
    cs_main::player.timecount = 8.0f;
    ASSERT_TRUE(load_scene("scene_school"));
    step_frames(2);
    const engine::object* patrol = w().find("npc_patrol");
    const engine::object* player = w().find("obj_player");
    ASSERT_NE(patrol, nullptr);
    ASSERT_NE(player, nullptr);
    const engine::vec3 at = patrol->transform().position();
    // The post is at x -8, z -10, so adding 8 and 10 gives the offset from it. Height is left out,
    // since the ground decides it.
    EXPECT_LT(glm::length(engine::vec2(at.x + 8.0f, at.z + 10.0f)), 1.0f);  // its post
    EXPECT_GT(glm::distance(at, player->transform().position()), 3.0f);
}

}  // namespace
}  // namespace game
