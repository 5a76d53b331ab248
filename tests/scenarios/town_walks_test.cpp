// The town's scenes on foot: with every prop in place, the avatar can walk from where it
// arrives to each interaction spot of the scene.
#include <gtest/gtest.h>

#include <string>

#include "engine/nav/nav_world.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/core/cs_loader.h"
#include "game/interaction/cs_action.h"
#include "game/registry.h"

namespace game {
namespace {

class TownWalksTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
    }
    bool idle() {
        return cs_loader::load_kind.empty() &&
               w().find("loader")->get<cs_loader>()->gui_loading_alpha == -1.0f;
    }
};

TEST_F(TownWalksTest, EverySpotOfEachSceneCanBeWalkedToFromWhereThePlayerArrives) {
    ASSERT_TRUE(load_scene("boot"));
    ASSERT_TRUE(run_until([&] { return idle() && w().is_scene_loaded("scene_start"); }, 600));
    // How near the walk must end to a spot: spots stand on seats and counters, so the
    // avatar reaches them from the floor beside them, within its reach of the action.
    constexpr float reach = 2.0f;
    for (const char* scene :
         {"scene_apart", "scene_school", "scene_jinja", "scene_park", "scene_akihabara"}) {
        cs_loader::f_travel(scene);
        ASSERT_TRUE(run_until([&] { return idle() && w().is_scene_loaded(scene); }, 600));
        auto* nav = w().find_system<engine::nav_world>();
        ASSERT_NE(nav, nullptr);
        if (nav->is_stale()) nav->rebuild();
        ASSERT_TRUE(nav->has_mesh()) << scene;
        const engine::vec3 start = w().find("obj_player")->transform().position();
        const engine::nav_hit from = nav->sample_position(start, 1.0f);
        ASSERT_TRUE(from.found) << scene << ": the player arrives off the walkable floor";
        int spots = 0;
        for (cs_action* spot : w().find_components<cs_action>()) {
            const engine::vec3 at = spot->owner().transform().position();
            const std::string what = std::string(scene) + "/" + spot->owner().name;
            const engine::nav_hit near = nav->sample_position(at, reach);
            EXPECT_TRUE(near.found) << what << " has no floor in reach";
            if (!near.found) continue;
            const auto path = nav->find_path(from.position, near.position);
            ASSERT_FALSE(path.empty()) << what;
            EXPECT_LT(glm::distance(path.back(), near.position), 0.3f)
                << what << " cannot be walked to";
            ++spots;
        }
        EXPECT_GT(spots, 0) << scene;
    }
}

}  // namespace
}  // namespace game
