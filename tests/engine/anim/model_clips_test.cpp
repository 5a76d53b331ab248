/*
 * Looks up animation clips stored inside a model file by a "file#clip" key, then samples a node's
 * track to prove that the keys came through.
 */
#include "engine/anim/model_clips.h"

#include <gtest/gtest.h>

#include "engine/anim/anim_clip.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

class ModelClipsTest : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        use_content("tests/fixtures/render");
    }
};

// The fixture model slides its one node, "tri", over two seconds.
TEST_F(ModelClipsTest, AModelsClipIsFoundByFileAndNameWithItsNodePaths) {
    auto clip = find_clip("models/tri#slide");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length, 2.0f);
    const bone_track* track = clip->find_track("tri");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(sample(track->position, 2.0f), vec3(-1, 2, 5));
    // The model exists but has no such clip: the lookup logs an error and returns null.
    expect_error("no clip");
    EXPECT_EQ(find_clip("models/tri#jump"), nullptr);
}

}  // namespace
}  // namespace engine
