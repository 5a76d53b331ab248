// The sample town's creatures and arena as a player meets them: the park's box cat comes round
// its wall after the player and today's released squirrels wait at their spawner; the shopping
// district's arena opens its portals and sends out its first cat.
#include <gtest/gtest.h>

#include <string>

#include "engine/nav/nav_agent.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/minigames/cs_teleport.h"
#include "game/minigames/cs_wg.h"
#include "game/registry.h"
#include "game/town/cs_box_cat.h"
#include "game/town/cs_sq.h"

namespace game {
namespace {

using engine::object;

// Both cases load one scene directly, without going through boot and the title, and drive the
// components from there.
class CreatureScenesTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        use_content("content");
    }
};

TEST_F(CreatureScenesTest, TheParksCatHuntsThePlayerAndReleasedSquirrelsWaitAtTheirSpawner) {
    // Set before the load so that the value is in place when the scene's objects start; the 2 here
    // is the 2 squirrels counted under the spawner below.
    cs_main::player.limits[3] = 2;
    ASSERT_TRUE(load_scene("scene_park"));
    step_frames(2);
    object* cat = w().find("obj_box_cat");
    ASSERT_NE(cat, nullptr);
    // The cat's reference to its projectile has to resolve from the scene content, not merely
    // exist as a field.
    ASSERT_NE(cat->get<cs_box_cat>()->pf_fireball.get(), nullptr);
    object* released = w().find("obj_sq_spawn_released");
    ASSERT_NE(released, nullptr);
    const auto squirrels = released->get_all_in_children<cs_sq>();
    ASSERT_EQ(squirrels.size(), 2u);
    for (const cs_sq* sq : squirrels) {
        EXPECT_EQ(sq->owner().find_child("trigger_obtain"), nullptr);
        EXPECT_NE(sq->owner().find_child("rig_sq/bone_sq/bone_tail/bone_tail.001/bone_tail.002"),
                  nullptr);
    }
    // Sampled after the two opening frames as the baseline. The test never moves the player, so a
    // smaller distance three seconds later comes from the cat's own walking.
    const float from = cat->get<cs_box_cat>()->player_dist;
    step_seconds(3.0f);
    EXPECT_TRUE(cat->get<engine::nav_agent>()->has_path());
    EXPECT_LT(cat->get<cs_box_cat>()->player_dist, from) << "it came after the player";
}

TEST_F(CreatureScenesTest, TheArenaOpensItsPortalsAndSendsOutACat) {
    ASSERT_TRUE(load_scene("scene_akihabara"));
    step_frames(2);
    object* arena = w().find("trigger_wg");
    ASSERT_NE(arena, nullptr);
    EXPECT_FALSE(arena->find_child("teleport")->active_self());
    // No frame is stepped between this call and the checks that follow, so the mode and all three
    // portals have to switch within the call itself.
    arena->get<cs_wg>()->f_wg_start();
    EXPECT_EQ(cs_main::vr, vr_water_gun);
    for (const char* name : {"teleport", "teleport1", "teleport2"}) {
        object* tp = arena->find_child(name);
        EXPECT_TRUE(tp->active_self()) << name;
        EXPECT_TRUE(tp->find_child("obj_ico")->active_self()) << name;
    }
    // Long enough for the first cat to come out, short enough that a second has not: the count
    // below must be exactly one.
    step_seconds(3.1f);
    const auto cats = arena->get_all_in_children<cs_box_cat>();
    ASSERT_EQ(cats.size(), 1u);
    EXPECT_TRUE(cats[0]->owner().get<engine::nav_agent>()->is_on_nav_mesh());
    EXPECT_NE(w().find("obj_sq_shop/obj_sq_spawn"), nullptr);
}

}  // namespace
}  // namespace game
