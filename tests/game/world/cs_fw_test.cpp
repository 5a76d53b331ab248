/*
 * Runs the turning wheel in a simulated world and checks how far rot_x advances under different
 * frame lengths, and whether the cabins follow their anchors while staying level. wheel() builds a
 * fresh scene on each call, the stepping lets cs_fw move it, and the assertions then read the
 * component or the transforms.
 */
#include "game/world/cs_fw.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/game_fixture.h"

namespace game {
namespace {

using engine::object;

class CsFwTest : public testing::GameTest {
protected:
    object& wheel() {
        std::string anchors, cabins;
        for (int i = 0; i < 16; ++i) {
            const std::string n = std::to_string(i);
            // The radii cycle through 5, 6 and 7, so placing the cabins on one common circle would
            // not match the anchors.
            anchors += std::string(i ? "," : "") + R"({"name": "anchor)" + n +
                       R"(", "position": [0, )" + std::to_string(5 + i % 3) + ", 0]}";
            cabins += std::string(i ? "," : "") + R"({"name": "obj_cabin)" + n + R"("})";
        }
        // The cabins are siblings of the wheel and are given no position, so they reach the
        // anchors only if cs_fw moves them.
        object& base = spawn(R"({"name": "obj_fw", "children": [
            {"name": "wheel", "position": [0, 10, 0], "components": [{"type": "cs_fw"}],
             "children": [)" +
                             anchors + R"(]},
            {"name": "cabins", "children": [)" +
                             cabins + R"(]}]})");
        return base;
    }
};

TEST_F(CsFwTest, TheWheelTurnsAtTheSameSpeedDownToThirtyFramesAndSlowerBelow) {
    // Six degrees in ten seconds is 0.6 a second. With a frame counted as at most 1/30 s, 20
    // frames a second gives 200 steps of 1/30 s, or 6.67 s of turning, hence 4 degrees.
    struct row {
        float frame;
        float degrees_in_ten_seconds;
    } rows[] = {{1.0f / 60.0f, 6.0f}, {1.0f / 120.0f, 6.0f}, {1.0f / 20.0f, 4.0f}};
    for (const row& r : rows) {
        frame_delta = r.frame;
        object& base = wheel();
        step_seconds(2.5f);
        const cs_fw& fw = *base.find_child("wheel")->get<cs_fw>();
        const float from = fw.rot_x;
        step_seconds(10.0f);
        EXPECT_NEAR(fw.rot_x - from, r.degrees_in_ten_seconds, 0.1f) << r.frame;
        w().destroy(&base);
        step_frames(1);
    }
}

TEST_F(CsFwTest, CabinsHangUprightAtTheirAnchors) {
    object& base = wheel();
    step_seconds(30.0f);
    for (int i : {0, 7, 15}) {
        const std::string n = std::to_string(i);
        const object& cabin = *base.find_child("cabins/obj_cabin" + n);
        const object& anchor = *base.find_child("wheel/anchor" + n);
        EXPECT_LT(glm::distance(cabin.transform().position(), anchor.transform().position()),
                  1e-4f);
        EXPECT_LT(glm::distance(cabin.transform().up(), engine::vec3(0, 1, 0)), 1e-5f);
    }
    EXPECT_GT(glm::distance(base.find_child("wheel/anchor0")->transform().position(),
                            engine::vec3(0, 15, 0)),
              0.1f);  // it has turned
}

}  // namespace
}  // namespace game
