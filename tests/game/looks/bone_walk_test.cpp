// Finding bones by a list of paths that share their levels gives what find_child gives for each
// path on its own: the first child of each name, inactive ones included, null past a missing
// level.
#include "game/looks/bone_walk.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine/testing/world_test.h"

namespace game {
namespace {

class BoneWalkTest : public engine::world_test {};

TEST_F(BoneWalkTest, EachPathFindsWhatFindChildFinds) {
    engine::object& root = spawn(R"({"name": "chara", "children": [
        {"name": "body", "children": [
            {"name": "metarig", "children": [
                {"name": "hips", "children": [
                    {"name": "spine", "children": [{"name": "chest"}]},
                    {"name": "spine", "children": [{"name": "neck"}]},
                    {"name": "thigh.L", "active": false, "children": [{"name": "shin.L"}]}]}]},
            {"name": "mesh_body"}]},
        {"name": "body", "children": [{"name": "second"}]}]})");
    const std::vector<std::string_view> paths = {
        "body/mesh_body",
        "body/metarig/hips/spine/chest",
        "body/metarig/hips/spine/neck",  // under the second spine: find_child takes the first
        "body/metarig/hips/thigh.L/shin.L",
        "body/metarig/hips",
        "body/metarig/hips/spine",
        "body/second",  // under the second body: not found either
        "body/metarig/nothing/hips",
        "body//metarig",
        "",
        "body/metarig/hips/thigh.L",
    };
    const bone_walk walk(paths, [](std::string_view p) { return p; });
    const std::vector<engine::object*> found = walk.find(root);
    ASSERT_EQ(found.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_EQ(found[i], root.find_child(paths[i]));
    }
    EXPECT_NE(found[1], nullptr);
    EXPECT_NE(found[3], nullptr) << "inactive levels count";
    EXPECT_EQ(found[2], nullptr);
    EXPECT_EQ(found[9], nullptr);
}

}  // namespace
}  // namespace game
