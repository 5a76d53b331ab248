/*
 * Loads text assets by a path without extension and checks which paths are refused, how a folder
 * load is ordered and when an asynchronous load finishes. The fixture points the loader at the
 * scene fixtures once the base world is up, and the first test then swaps in a root of its own. An
 * asynchronous request needs a stepped frame before its result can be read.
 */
#include "engine/resource/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/testing/world_test.h"

namespace engine {
namespace {

class ResourcesTest : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        use_content("tests/fixtures/scenes");
    }
};

TEST_F(ResourcesTest, PathsThatLeaveTheContentRootAreRefused) {
    // XML/../../README goes one level down and two up, so it ends above the root although it
    // starts inside it.
    for (const char* p : {"../CMakeLists", "XML/../../README", "/etc/passwd", "XML\\topic_a", ""})
        EXPECT_EQ(resources::load<text_asset>(p), nullptr) << p;
    // A link inside the root that points outside it is refused too.
    namespace fs = std::filesystem;
    const fs::path root = data_dir / "content";
    fs::create_directories(root);
    std::ofstream(data_dir / "secret.txt") << "outside";
    fs::create_symlink(data_dir / "secret.txt", root / "leak.txt");
    std::ofstream(root / "fine.txt") << "inside";
    resources::set_content_root(root);
    EXPECT_EQ(resources::load<text_asset>("leak"), nullptr);
    // This load shows that the new root works, so the null before it comes from the link.
    auto fine = resources::load<text_asset>("fine");
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->text, "inside");
}

TEST_F(ResourcesTest, LoadAllIsSortedByNameAndSkipsOtherKinds) {
    auto all = resources::load_all<text_asset>("XML");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->name, "topic_a");
    EXPECT_EQ(all[1]->path, "XML/topic_b");
}

TEST_F(ResourcesTest, AsyncLoadCompletesOnALaterFrame) {
    auto req = resources::load_async<text_asset>("XML/topic_a");
    EXPECT_FALSE(req.done());
    step_frames(1);
    ASSERT_TRUE(req.done());
    ASSERT_NE(req.get(), nullptr);
    EXPECT_NE(req.get()->text.find("<uid>a</uid>"), std::string::npos);
    // A failed load finishes too, with a null result, so waiting on done() still ends.
    auto missing = resources::load_async<text_asset>("XML/none");
    step_frames(1);
    EXPECT_TRUE(missing.done());
    EXPECT_EQ(missing.get(), nullptr);
}

}  // namespace
}  // namespace engine
