// The screen's camera area in the sample rig: a press on open ground (no control in front) is
// the camera's, so a drag turns the view, and a control in front keeps its press.
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/avatar/cs_camera.h"
#include "game/dialogue/cs_announce.h"
#include "tests/scenarios/arrival_fixture.h"

namespace game {
namespace {

class CameraAreaTest : public testing::ArrivalTest {};

TEST_F(CameraAreaTest, ADragOnOpenGroundTurnsTheCameraAndAControlKeepsItsPress) {
    use_content("content");
    arrive_in("scene_park");
    auto* cam = w().find("main_camera")->get<cs_camera>();
    ASSERT_NE(cam, nullptr);
    auto* ui = w().find_system<engine::ui_system>();
    ASSERT_NE(ui, nullptr);

    const engine::vec2 open_ground(960.0f, 540.0f);
    engine::object* hit = ui->raycast(open_ground);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name, "camera_area");

    const float yaw = cam->camera_x_target;
    mouse(open_ground);
    hold("mouse 0");
    step_frames(2);
    EXPECT_TRUE(cs_camera::mouse_rb_active);
    axis("Mouse X", 1.0f);
    step_frames(10);
    axis("Mouse X", 0.0f);
    EXPECT_GT(cam->camera_x_target, yaw + 10.0f);
    release("mouse 0");
    step_frames(2);
    EXPECT_FALSE(cs_camera::mouse_rb_active);

    // Moving the pointer with no button held turns nothing.
    const float turned = cam->camera_x_target;
    axis("Mouse X", 1.0f);
    step_frames(10);
    axis("Mouse X", 0.0f);
    EXPECT_EQ(cam->camera_x_target, turned);

    // The toolbar stands in front of the area and takes its own press.
    engine::object* phone_btn = w().find("gui_main/gui_toolbar/gui_phone_btn");
    ASSERT_NE(phone_btn, nullptr);
    const engine::rect_frame f = frame_of(*phone_btn);
    bool on_button = false;
    for (engine::object* o = ui->raycast(f.screen_point(f.local.center())); o; o = o->parent())
        on_button = on_button || o == phone_btn;
    EXPECT_TRUE(on_button);
}

// A result banner only tells: a tap where it stands reaches what lies under it (the request
// panel's yes that follows a won battle, say).
TEST_F(CameraAreaTest, AResultBannerLeavesATapToWhatLiesUnderIt) {
    use_content("content");
    arrive_in("scene_park");
    engine::object* banner = w().find("gui_main/gui_misc")->find_child("gui_announce");
    ASSERT_NE(banner, nullptr);
    banner->set_active(true);
    banner->get<cs_announce>()->f_activate(0);
    step_frames(2);
    const engine::rect_frame f = frame_of(*banner);
    engine::object* hit =
        w().find_system<engine::ui_system>()->raycast(f.screen_point(f.local.center()));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name, "camera_area");
}

}  // namespace
}  // namespace game
