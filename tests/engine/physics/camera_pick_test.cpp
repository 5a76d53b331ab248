#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/camera_ray.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

class CameraPickTest : public world_test {};

// A static mesh collider made from the built-in cube, picked through the camera's centre.
TEST_F(CameraPickTest, AScreenPointPicksAMeshColliderBuiltFromAMeshResource) {
    input::set_screen_size(vec2(640, 360));
    spawn(R"({"name": "crate", "position": [0, 0, 5], "components": [
        {"type": "mesh_collider", "mesh": "builtin/cube"}]})");
    object& eye = spawn(R"({"name": "eye", "components": [
        {"type": "camera", "field_of_view": 60}]})");
    auto* crate = w().find("crate")->get<mesh_collider>();
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->triangles.size(), 36u);  // twelve triangles
    step_frames(1);
    raycast_hit hit;
    const ray centre = screen_point_to_ray(*eye.get<camera>(), vec2(320, 180));
    ASSERT_TRUE(w().system<physics_world>().raycast(centre, hit));
    EXPECT_EQ(hit.collider, crate);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);  // the near face of a unit cube at z = 5
    const ray corner = screen_point_to_ray(*eye.get<camera>(), vec2(5, 5));
    EXPECT_FALSE(w().system<physics_world>().raycast(corner, hit));
}

}  // namespace
}  // namespace engine
