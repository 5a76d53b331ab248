/*
 * Checks that cs_gitd sets the shader of its renderer's shared material and keeps the glow in step
 * with the directional light. The test holds the same material pointer as the renderer, so after
 * each frame it can read the result directly.
 */
#include "game/world/cs_gitd.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

class CsGitdTest : public testing::GameTest {};

TEST_F(CsGitdTest, TheSharedMaterialGlowsAsTheSunDims) {
    engine::object& sun = spawn(R"({"name": "dir_light", "components": [
        {"type": "light", "light_type": "directional", "intensity": 0.25}]})");
    auto mat = std::make_shared<engine::material>();
    engine::object& a = spawn(R"({"name": "obj_star", "components": [{"type": "mesh_renderer"}]})");
    // The material is in place before the component is added, so it is there when cs_gitd first
    // runs.
    a.get<engine::renderer>()->shared_materials = {mat};
    a.add<cs_gitd>();
    step_frames(1);
    EXPECT_EQ(mat->shader, "Cel/GITD");
    EXPECT_FLOAT_EQ(mat->get_float("_IllumPower"), 1.5f);
    // The power is 2 - 2 * intensity: 0.25 gives 1.5 and 1.5 gives -1. It is not clamped at zero.
    struct row {
        float intensity, power;
    } rows[] = {{0.0f, 2.0f}, {1.0f, 0.0f}, {1.5f, -1.0f}};
    for (const row& r : rows) {
        sun.get<engine::light>()->intensity = r.intensity;
        step_frames(1);
        EXPECT_FLOAT_EQ(mat->get_float("_IllumPower"), r.power) << r.intensity;
    }
}

}  // namespace
}  // namespace game
