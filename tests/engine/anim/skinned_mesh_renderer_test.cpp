#include "engine/anim/skinned_mesh_renderer.h"

#include <gtest/gtest.h>

#include "engine/testing/world_test.h"

namespace engine {
namespace {

class SkinnedMeshRendererTest : public world_test {};

TEST_F(SkinnedMeshRendererTest, HoldsBonesByReferenceAndWeightsByIndexAndName) {
    object& body = spawn(R"({"name": "body", "children": [
        {"name": "mesh_body", "components": [{"type": "skinned_mesh_renderer",
            "bones": ["body/metarig/hips", "body/metarig/hips/spine"],
            "root_bone": "body/metarig",
            "blend_shape_names": ["eyes_closed", "eyes_open", "mouth_open"]}]},
        {"name": "metarig", "children": [{"name": "hips", "children": [{"name": "spine"}]}]}]})");
    auto* smr = body.find_child("mesh_body")->get<skinned_mesh_renderer>();
    ASSERT_TRUE(smr);
    ASSERT_EQ(smr->bones.size(), 2u);
    EXPECT_EQ(smr->bones[1].get(), body.find_child("metarig/hips/spine"));
    EXPECT_EQ(smr->root_bone.get(), body.find_child("metarig"));

    EXPECT_EQ(smr->index_of("mouth_open"), 2);
    EXPECT_EQ(smr->index_of("nose"), -1);
    smr->set_blend_shape_weight(0, 100.0f);
    smr->set_blend_shape_weight("mouth_open", 50.0f);
    smr->set_blend_shape_weight(13, 11.0f);  // beyond the names: kept for the mesh to come
    smr->set_blend_shape_weight(-1, 5.0f);
    smr->set_blend_shape_weight("nose", 5.0f);
    EXPECT_FLOAT_EQ(smr->get_blend_shape_weight(0), 100.0f);
    EXPECT_FLOAT_EQ(smr->get_blend_shape_weight(2), 50.0f);
    EXPECT_FLOAT_EQ(smr->get_blend_shape_weight("mouth_open"), 50.0f);
    EXPECT_FLOAT_EQ(smr->get_blend_shape_weight(13), 11.0f);
    EXPECT_FLOAT_EQ(smr->get_blend_shape_weight(1), 0.0f);
    EXPECT_FLOAT_EQ(smr->get_blend_shape_weight(99), 0.0f);
    EXPECT_EQ(smr->blend_shape_count(), 14);

    // A copy of the character points at its own bones.
    object* copy = w().instantiate(body);
    auto* other = copy->find_child("mesh_body")->get<skinned_mesh_renderer>();
    EXPECT_EQ(other->bones[0].get(), copy->find_child("metarig/hips"));
    EXPECT_FLOAT_EQ(other->get_blend_shape_weight(2), 50.0f);
}

}  // namespace
}  // namespace engine
