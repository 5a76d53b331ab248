/*
 * Checks skinned characters at two levels: the component alone, with its bone references and blend
 * shape weights, and a whole model entry whose renderer poses a mesh from them. Bones are live
 * objects and weights live values, so a change to either shows the next time geometry is asked
 * for, with no frame stepped between. Both levels also instantiate a copy, which must refer to its
 * own bones and not the source's.
 */
#include "engine/anim/skinned_mesh_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/render/model_objects.h"
#include "engine/render/renderer.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

class SkinnedMeshRendererTest : public world_test {};

TEST_F(SkinnedMeshRendererTest, HoldsBonesByReferenceAndWeightsByIndexAndName) {
    // Bone paths start at the spawned object's own name, and they name objects declared after the
    // renderer, so references must resolve once the whole tree exists.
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
    // A negative index and an unknown name are both ignored; neither adds a weight.
    smr->set_blend_shape_weight(-1, 5.0f);
    smr->set_blend_shape_weight("nose", 5.0f);
    EXPECT_FLOAT_EQ(smr->get_blend_shape_weight(0), 100.0f);
    EXPECT_FLOAT_EQ(smr->get_blend_shape_weight(2), 50.0f);
    EXPECT_FLOAT_EQ(smr->get_blend_shape_weight("mouth_open"), 50.0f);
    EXPECT_FLOAT_EQ(smr->get_blend_shape_weight(13), 11.0f);
    EXPECT_FLOAT_EQ(smr->get_blend_shape_weight(1), 0.0f);
    EXPECT_FLOAT_EQ(smr->get_blend_shape_weight(99), 0.0f);
    // Writing index 13 stretched the list to 14 weights, past the three names. Reading index 99
    // above did not stretch it.
    EXPECT_EQ(smr->blend_shape_count(), 14);

    // A copy of the character points at its own bones.
    object* copy = w().instantiate(body);
    auto* other = copy->find_child("mesh_body")->get<skinned_mesh_renderer>();
    EXPECT_EQ(other->bones[0].get(), copy->find_child("metarig/hips"));
    EXPECT_FLOAT_EQ(other->get_blend_shape_weight(2), 50.0f);
}

// The farthest any vertex of two meshes lies apart.
float farthest(const mesh& a, const mesh& b) {
    // Vertices are paired by index, so the result means something only for two poses of the same
    // mesh. It is 0 when either mesh is empty.
    float worst = 0.0f;
    for (std::size_t i = 0; i < a.positions.size() && i < b.positions.size(); ++i)
        worst = std::max(worst, glm::length(a.positions[i] - b.positions[i]));
    return worst;
}

TEST_F(SkinnedMeshRendererTest, AModelEntryBuildsTheCharacterWithItsBonesShapesAndMaterials) {
    // The entry adds to the model in two ways: "children" puts a new object beside the model's
    // nodes, and "override" adds a component to a node that the model itself brings.
    object& chara = spawn(R"({"name": "chara", "model": "models/chara", "position": [2, 0, 0],
        "children": [{"name": "obj_h_dummy"}],
        "override": [{"path": "body/mesh_body", "components": [{"type": "audio_source"}]}]})");
    object* body = chara.find_child("body/mesh_body");
    ASSERT_TRUE(body) << "the model's root node sits straight under the object";
    auto* smr = body->get<skinned_mesh_renderer>();
    auto* draw = body->get<posed_mesh_renderer>();
    ASSERT_TRUE(smr && draw);
    EXPECT_EQ(chara.get_in_children<renderer>(), draw) << "the body is the first renderer";
    EXPECT_EQ(draw->shared_materials.size(), 6u);
    EXPECT_EQ(smr->blend_shape_count(), 18);
    EXPECT_TRUE(chara.find_child("obj_h_dummy"));
    EXPECT_TRUE(body->get<audio_source>()) << "overrides reach into the model";
    object* head = chara.find_child("body/metarig/hips/spine/chest/neck/head");
    ASSERT_TRUE(head);
    // Checked first because all_of is true for an empty list.
    ASSERT_FALSE(smr->bones.empty());
    EXPECT_TRUE(std::all_of(smr->bones.begin(), smr->bones.end(),
                            [](const ref<object>& b) { return b.get() != nullptr; }));
    // The head must be among the bones, or turning it further down could not move any vertex.
    EXPECT_TRUE(std::any_of(smr->bones.begin(), smr->bones.end(),
                            [&](const ref<object>& b) { return b.get() == head; }));

    // At rest the posed mesh is the mesh itself, where the character stands.
    std::shared_ptr<const mesh> rest;
    mat4 model;
    ASSERT_TRUE(draw->geometry(rest, model));
    EXPECT_EQ(model, mat4(1.0f)) << "posed in world space";
    // Works on a copy so that the shared mesh data stays as loaded. The character stands at x = 2
    // and the posed vertices are in world space, hence the shift.
    const mesh bind_moved = [&] {
        mesh m(*draw->mesh_data);
        for (vec3& p : m.positions) p += vec3(2, 0, 0);
        return m;
    }();
    EXPECT_LT(farthest(*rest, bind_moved), 1e-3f);
    // Copies the vertices by value, so the comparison holds even if a later geometry call reuses
    // the same mesh.
    const mesh at_rest(*rest);

    // A turned head and an open mouth both show in the next draw; nothing else changes.
    head->transform().set_local_rotation(euler(0.0f, 40.0f, 0.0f) *
                                         head->transform().local_rotation());
    std::shared_ptr<const mesh> turned;
    ASSERT_TRUE(draw->geometry(turned, model));
    EXPECT_GT(farthest(*turned, at_rest), 0.01f);
    const mesh after_turn(*turned);
    smr->set_blend_shape_weight(13, 100.0f);
    std::shared_ptr<const mesh> open;
    ASSERT_TRUE(draw->geometry(open, model));
    // Measured against the turned pose and not the rest pose; otherwise the head's turn alone
    // would pass this check.
    EXPECT_GT(farthest(*open, after_turn), 1e-4f);

    // A copy poses from its own bones.
    object* copy = w().instantiate(chara);
    auto* other = copy->find_child("body/mesh_body")->get<skinned_mesh_renderer>();
    // Also true for an empty list, so the size comparison below is needed to show that the copy
    // has bones at all.
    EXPECT_TRUE(std::none_of(other->bones.begin(), other->bones.end(),
                             [&](const ref<object>& b) { return b.get() == head; }));
    EXPECT_EQ(other->bones.size(), smr->bones.size());
}

TEST_F(SkinnedMeshRendererTest, AMissingModelIsLoggedAndTheObjectStays) {
    object& o = spawn(R"({"name": "chara", "model": "models/none", "children": [{"name": "x"}]})");
    EXPECT_TRUE(logged_containing("no model 'models/none'"));
    // The one child is the "x" declared in the entry: the failed model adds nothing and removes
    // nothing.
    EXPECT_EQ(o.children().size(), 1u);
}

}  // namespace
}  // namespace engine
