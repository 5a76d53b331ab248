#pragma once
// The headless test harness: a fresh world per test with every registered static reset, a
// fixed random seed, a temporary data folder and the content root, plus frame stepping, a
// virtual input device and a log capture that fails the test on an unexpected error.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/frame_loop.h"
#include "engine/scene/world.h"

namespace engine {

class world_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::world& w() { return *world_; }

    // Content: the project's content/ unless a test points elsewhere (relative paths start
    // at the source tree, e.g. "tests/fixtures/scenes").
    void use_content(const std::filesystem::path& root);
    bool load_scene(const std::string& name);
    // Builds objects from a JSON snippet (one object or a scene file's shape) and wakes them.
    object& spawn(const std::string& json_text);

    void step_frames(int n = 1);
    void step_seconds(float seconds);
    // Steps until the predicate holds; false if it did not within max_frames.
    bool run_until(const std::function<bool()>& done, int max_frames = 600);

    // Virtual input. press: down this frame, up the next. hold/release: as they say.
    void press(const std::string& key);
    void hold(const std::string& key);
    void release(const std::string& key);
    void axis(const std::string& name, float value);
    void mouse(vec2 position);
    void tap(float x, float y);
    // Delivers pointer down, up and click to the components of the active object at path.
    bool click(const std::string& path);
    // Taps the middle of the UI object at path on the screen and steps the two frames of the
    // press, so the tap goes through the UI's hit test like a player's; false when there is
    // no such object.
    bool tap_ui(const std::string& path);

    // Errors logged from now on that contain this text do not fail the test.
    void expect_error(const std::string& fragment);
    const std::vector<std::string>& logged() const { return logged_; }
    const std::vector<std::string>& logged_errors() const { return errors_; }
    bool logged_containing(const std::string& fragment) const;

    std::filesystem::path data_dir;
    float frame_delta = 1.0f / 60.0f;  // seconds per stepped frame

private:
    std::unique_ptr<engine::world> world_;
    std::unique_ptr<frame_loop> loop_;
    std::vector<std::string> logged_;
    std::vector<std::string> unexpected_;
    std::vector<std::string> errors_;
    std::vector<std::string> allowed_;
    std::vector<std::string> releases_;
};

}  // namespace engine
