// The companion in the sample scenes: each town scene has a navigation mesh she stands on, and
// she follows the player over it without falling through the floor.
#include <gtest/gtest.h>

#include <string>

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/registry.h"

namespace game {
namespace {

class CompanionScenesTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        use_content("content");
    }
};

TEST_F(CompanionScenesTest, SheFollowsThePlayerOverEveryTownScenesMesh) {
    ASSERT_TRUE(load_scene("boot"));
    step_frames(1);
    for (const char* scene :
         {"scene_apart", "scene_park", "scene_school", "scene_jinja", "scene_akihabara"}) {
        SCOPED_TRACE(scene);
        cs_main::player.gfref = 2;
        cs_main::player.mode = 0;
        cs_main::player.timecount = 12.0f;
        cs_main::gui_state = "none";
        cs_chara::behavior = "follow";
        cs_chara::sit_state = 0;
        ASSERT_TRUE(load_scene(scene));
        step_seconds(0.5f);
        engine::object* her = w().find("obj_chara");
        engine::object* player = w().find("obj_player");
        ASSERT_NE(her, nullptr);
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(w().system<engine::nav_world>().has_mesh());
        cs_chara::behavior = "follow";  // the home routine has sent her to her place
        cs_main::walk_spot.reset();
        const float floor_y = her->transform().position().y;
        // Away from her, onto the mesh.
        const engine::nav_hit to = w().system<engine::nav_world>().sample_position(
            her->transform().position() + engine::vec3(7.0f, 0.0f, 0.0f), 4.0f);
        ASSERT_TRUE(to.found);
        player->transform().set_position(to.position);
        step_seconds(8.0f);
        const engine::vec3 p = her->transform().position();
        EXPECT_TRUE(her->get<engine::nav_agent>()->is_on_nav_mesh() ||
                    !her->get<engine::nav_agent>()->enabled());
        // She walks up to within her follow distance and stops short of the player.
        EXPECT_LT(engine::distance(p, to.position), 6.0f)
            << cs_chara::behavior << " " << cs_chara::sit_state << " " << p.x << "," << p.z << " "
            << to.position.x << "," << to.position.z;
        EXPECT_GT(p.y, floor_y - 0.3f);  // never through the floor
    }
}

}  // namespace
}  // namespace game
