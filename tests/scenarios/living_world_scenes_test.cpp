// The sample town's living objects as a player meets them: the park's floats ride on the pool
// and its Ferris wheel turns, the shrine's koi swim about their pond.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/registry.h"
#include "game/world/buoyancy.h"
#include "game/world/cs_fw.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

// Runs a loaded scene by simulated time alone and judges where its objects end up; no test presses
// a key or moves an object. SetUp registers the game's types and selects the content folder, then
// each test loads its own scene. Starting positions have to be noted between the load and the
// wait, because the later checks measure movement from them.
class LivingWorldScenesTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        use_content("content");
    }
};

TEST_F(LivingWorldScenesTest, TheParksFloatsSettleAfloatInThePoolAndTheWheelTurns) {
    ASSERT_TRUE(load_scene("scene_park"));
    object* cabin = w().find("obj_ferris_wheel/cabins/obj_cabin4");
    ASSERT_NE(cabin, nullptr);
    // Kept as a copy, since the cabin's own transform changes during the wait.
    const vec3 cabin_at = cabin->transform().position();

    step_seconds(12.0f);

    const object* pool = w().find("obj_pool");
    const object* basin = w().find("obj_pool/basin");
    ASSERT_NE(pool, nullptr);
    ASSERT_NE(basin, nullptr);
    const float level = pool->transform().position().y;
    // Top face of the basin: its centre plus half its height, which holds for a unit-high shape
    // under an unscaled parent. A centre at -1.5 with a y scale of 0.2 gives -1.4.
    const float pool_floor =
        basin->transform().position().y + basin->transform().local_scale().y / 2;
    for (const char* name : {"obj_float0", "obj_float1", "obj_float2"}) {
        const object* f = w().find(name);
        ASSERT_NE(f, nullptr) << name;
        const float y = f->transform().position().y;
        EXPECT_TRUE(f->get<Buoyancy>()->water_float) << name;
        // With the level at 0, a float passes between -0.4 and 0.3, provided it is also more than
        // 0.6 above the floor.
        EXPECT_GT(y, pool_floor + 0.6f) << name << " sank to the pool floor";
        EXPECT_GT(y, level - 0.4f) << name;
        EXPECT_LT(y, level + 0.3f) << name;
        // The length covers all three axes, so sideways drift fails as well as bobbing.
        EXPECT_LT(glm::length(f->get<engine::rigidbody>()->velocity()), 0.1f) << name;
    }

    EXPECT_GT(w().find("obj_ferris_wheel/obj_wheel")->get<cs_fw>()->rot_x, 5.0f);
    EXPECT_GT(glm::distance(cabin->transform().position(), cabin_at), 0.3f)
        << "the cabins do not ride round with the wheel";
}

TEST_F(LivingWorldScenesTest, TheShrinesKoiSwimAboutTheirPondAndPetalsFallUnderTheTrees) {
    ASSERT_TRUE(load_scene("scene_jinja"));
    const object* pond = w().find("obj_pond");
    ASSERT_NE(pond, nullptr);
    std::vector<object*> koi;
    std::vector<vec3> from;
    // Both lists grow together, so one index pairs a fish with its start.
    for (const char* name : {"obj_koi0", "obj_koi1", "obj_koi2"}) {
        object* k = w().find(name);
        ASSERT_NE(k, nullptr) << name;
        koi.push_back(k);
        from.push_back(k->transform().position());
    }

    step_seconds(30.0f);

    const engine::bounds b = pond->get<engine::collider>()->bounds();
    float moved = 0.0f;
    for (std::size_t i = 0; i < koi.size(); ++i) {
        const vec3 at = koi[i]->transform().position();
        // Net distances are summed over the fish: 0.2, 0.1 and 0.8 make 1.1 and pass, so a single
        // fish may stay nearly still.
        moved += glm::distance(at, from[i]);
        EXPECT_GT(at.x, b.min().x) << koi[i]->name << " left the pond";
        EXPECT_LT(at.x, b.max().x) << koi[i]->name << " left the pond";
        EXPECT_GT(at.z, b.min().z) << koi[i]->name << " left the pond";
        EXPECT_LT(at.z, b.max().z) << koi[i]->name << " left the pond";
        EXPECT_NEAR(at.y, from[i].y, 0.01f) << koi[i]->name << " left the water's surface";
    }
    EXPECT_GT(moved, 1.0f) << "no koi swam";

    for (const char* name : {"obj_petal_create0", "obj_petal_create1"}) {
        const object* emitter = w().find(name);
        ASSERT_NE(emitter, nullptr) << name;
        int fallen = 0;
        for (std::size_t i = 0; i < emitter->child_count(); ++i) {
            const object* c = emitter->child(i);
            // Under an emitter at height 4, an active child at 2.9 counts and one at 3.5 does not;
            // petal_source is skipped whatever its height.
            if (c->name != "petal_source" && c->active_in_hierarchy() &&
                c->transform().position().y < emitter->transform().position().y - 1.0f)
                ++fallen;
        }
        EXPECT_GT(fallen, 0) << name << " dropped no petal";
    }
}

}  // namespace
}  // namespace game
