// The orbit camera: following its target, easing, turning and zooming by drag, touch and
// scroll, keeping out of walls, the framing offset, the look height for the avatar's posture,
// the aspect viewports and the tap that uses the tool in hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/looks/cs_customize.h"
#include "game/minigames/cs_gui_kiss.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using engine::vec3;

class CameraTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        cs_main::gui_state = "none";
        engine::input::set_screen_size(engine::vec2(1920.0f, 1080.0f));
        player = &spawn(R"({"name": "obj_player", "layer": 8,
            "components": [{"type": "capsule_collider"},
                           {"type": "cs_body", "head_bone": "obj_player/head"},
                           {"type": "cs_customize"}],
            "children": [{"name": "head", "position": [0, 0.9, 0]}]})");
        cam_obj = &spawn(R"({"name": "main_camera", "tag": "MainCamera",
            "components": [{"type": "camera"}, {"type": "cs_camera"}],
            "children": [{"name": "camera_gui", "components": [{"type": "camera"}]},
                         {"name": "camera_overlay", "components": [{"type": "camera"}]}]})");
        cam = cam_obj->get<cs_camera>();
    }
    void TearDown() override {
        for (const char* a : {"Mouse X", "Mouse Y", "Mouse ScrollWheel", "Mouse ScrollH"})
            axis(a, 0.0f);
        GameTest::TearDown();
    }

    engine::object& wall(vec3 at, vec3 size) {
        engine::object& o = spawn(R"({"name": "wall", "components": [{"type": "box_collider"}]})");
        o.transform().set_position(at);
        o.get<engine::box_collider>()->size = size;
        return o;
    }
    // Where the orbit puts the camera for the current look point and angles.
    vec3 orbit(float pitch, float yaw, float dist) const {
        return cam->player_pos + engine::euler(pitch, yaw, 0.0f) * vec3(0.0f, 0.0f, -dist);
    }
    void settle(float pitch, float yaw, float dist) {
        cam->camera_y_current = cam->camera_y_target = pitch;
        cam->camera_x_current = cam->camera_x_target = yaw;
        cam->camera_dist_current = cam->camera_dist_target = cam->camera_dist_remember = dist;
    }
    void drag(float x, float y) {
        hold("mouse 0");
        cam->f_mouse_rb();
        axis("Mouse X", x);
        axis("Mouse Y", y);
    }

    engine::object* player = nullptr;
    engine::object* cam_obj = nullptr;
    cs_camera* cam = nullptr;
};

TEST_F(CameraTest, FollowsItsTargetFromBehindTheLookPoint) {
    settle(10.0f, 30.0f, 3.3f);
    player->transform().set_position(vec3(1.0f, 0.0f, 2.0f));
    step_frames(1);
    EXPECT_EQ(cam->obj_player.get(), player);
    EXPECT_NEAR(glm::distance(cam->player_pos, vec3(1.0f, 1.5f, 2.0f)), 0.0f, 1e-5f);
    const vec3 p = cam_obj->transform().position();
    EXPECT_NEAR(glm::distance(p, orbit(10.0f, 30.0f, 3.3f)), 0.0f, 1e-4f);
    const vec3 e = cam_obj->transform().euler_angles();
    EXPECT_NEAR(e.x, 10.0f, 1e-3f);
    EXPECT_NEAR(e.y, 30.0f, 1e-3f);

    // Another target is followed the same way; one that is gone leaves it on the avatar.
    engine::object& spot = spawn(R"({"name": "spot", "position": [5, 0, 5]})");
    cam->camera_target = engine::ref<engine::object>(&spot);
    step_frames(1);
    EXPECT_NEAR(glm::distance(cam->player_pos, vec3(5.0f, 1.5f, 5.0f)), 0.0f, 1e-5f);
    w().destroy(&spot);
    step_frames(1);
    EXPECT_NEAR(glm::distance(cam->player_pos, vec3(1.0f, 1.5f, 2.0f)), 0.0f, 1e-5f);
}

TEST_F(CameraTest, WithoutAnAvatarTheCameraStaysPut) {
    w().destroy(player);
    step_frames(1);
    cam_obj->transform().set_position(vec3(7.0f, 7.0f, 7.0f));
    step_frames(2);
    EXPECT_FALSE(cam->obj_player);
    EXPECT_EQ(cam_obj->transform().position(), vec3(7.0f, 7.0f, 7.0f));
    cam->f_mouse_rb();
    cam->f_mouse_up();  // no avatar: no tool
    cam->f_cam_start();
    EXPECT_EQ(cam_obj->transform().position(), vec3(7.0f, 7.0f, 7.0f));
}

TEST_F(CameraTest, DistanceYawPitchAndHeightEaseByTheFrameTime) {
    settle(10.0f, 350.0f, 3.3f);
    cam->camera_dist_target = 5.3f;
    cam->camera_x_target = 10.0f;  // the short way through 0
    cam->camera_y_target = 40.0f;
    cam->target_height = 1.0f;
    step_frames(1);
    const float t = frame_delta;
    EXPECT_NEAR(cam->camera_dist_current, 3.3f + 2.0f * t * 10.0f, 1e-4f);
    EXPECT_NEAR(cam->camera_x_current, 350.0f + 20.0f * t * 7.0f, 1e-3f);
    EXPECT_NEAR(cam->camera_y_current, 10.0f + 30.0f * t * 5.0f, 1e-3f);
    EXPECT_NEAR(cam->current_height, 1.5f - 0.5f / 10.0f * t * 50.0f, 1e-5f);

    // A difference below 0.01 is never closed.
    cam->current_height = 1.005f;
    step_frames(3);
    EXPECT_EQ(cam->current_height, 1.005f);
}

TEST_F(CameraTest, ScrollZoomsOnlyInFreeOrbitAndWholeStepsOnly) {
    settle(0.0f, 0.0f, 3.3f);
    struct row {
        int lock;
        int scroll_setting;
        float wheel;
        float dist_after;
    } rows[] = {
        {0, 0, 0.1f, 3.1f},     // 3.3 - 2 x 0.1
        {0, 3, 0.1f, 2.7f},     // the setting triples it: 0.1 + 0.1 / 1.5 x 3
        {0, 0, -10.0f, 15.0f},  // at most max_dist
        {0, 0, 10.0f, 1.0f},    // at least min_dist
        {2, 0, 0.1f, 3.3f},     // a conversation does not zoom
        {1, 0, 0.1f, 3.3f},
    };
    for (const row& r : rows) {
        settle(0.0f, 0.0f, 3.3f);
        cs_camera::camera_lock = r.lock;
        cs_main::sett.scroll = r.scroll_setting;
        axis("Mouse ScrollWheel", r.wheel);
        step_frames(1);
        axis("Mouse ScrollWheel", 0.0f);
        EXPECT_NEAR(cam->camera_dist_target, r.dist_after, 1e-4f) << r.lock << " " << r.wheel;
        if (r.lock == 0) {
            EXPECT_EQ(cam->camera_dist_remember, cam->camera_dist_target) << r.wheel;
        }
    }
    cs_camera::camera_lock = 0;
    cs_main::sett.scroll = 0;

    // The sideways scroll wins over the wheel.
    settle(0.0f, 0.0f, 3.3f);
    axis("Mouse ScrollWheel", 0.1f);
    axis("Mouse ScrollH", -0.1f);
    step_frames(1);
    axis("Mouse ScrollH", 0.0f);
    axis("Mouse ScrollWheel", 0.0f);
    EXPECT_NEAR(cam->camera_dist_target, 3.5f, 1e-4f);

    // Zooming out into a wall behind: the step is refused whole.
    wall(vec3(0.0f, 1.5f, -4.5f), vec3(4.0f, 4.0f, 0.2f));
    settle(0.0f, 0.0f, 3.3f);
    axis("Mouse ScrollWheel", -1.0f);  // would be 5.3
    step_frames(1);
    axis("Mouse ScrollWheel", 0.0f);
    EXPECT_EQ(cam->camera_dist_target, 3.3f);
    EXPECT_EQ(cam->camera_dist_remember, 3.3f);
}

TEST_F(CameraTest, DragTurnsTheFreeOrbitWithinThePitchLimits) {
    settle(10.0f, 0.0f, 3.3f);
    drag(1.0f, -1.0f);
    step_frames(1);
    EXPECT_NEAR(cam->camera_x_target, 5.0f, 1e-4f);
    EXPECT_NEAR(cam->camera_y_target, 13.0f, 1e-4f);
    EXPECT_EQ(cam->camera_y_wgun, cam->camera_y_target);
    EXPECT_TRUE(cs_camera::mouse_rb_active);

    drag(0.0f, -100.0f);
    step_frames(1);
    EXPECT_EQ(cam->camera_y_target, 85.0f);

    // Without a held button the press is over and the input no longer turns the view.
    axis("Mouse Y", 0.0f);
    release("mouse 0");
    axis("Mouse X", 1.0f);
    step_frames(1);
    EXPECT_FALSE(cs_camera::mouse_rb_active);
    EXPECT_NEAR(cam->camera_x_target, 5.0f, 1e-4f);

    // Nor in any mode but the free orbit.
    cs_camera::camera_lock = 2;
    drag(1.0f, 0.0f);
    step_frames(1);
    EXPECT_NEAR(cam->camera_x_target, 5.0f, 1e-4f);
}

TEST_F(CameraTest, DraggingIntoAWallPullsInThenGrowsBackAfterTwentyFrames) {
    settle(0.0f, 0.0f, 3.3f);
    // A wall 2.5 behind the avatar's look point, to its left: yaw 0 is clear, turning by 10
    // (the camera swings to -x) is not, until the camera comes in to 2.3.
    wall(vec3(-1.4f, 1.5f, -2.6f), vec3(2.2f, 4.0f, 0.2f));
    drag(2.0f, 0.0f);  // wants yaw 10
    step_frames(1);
    EXPECT_EQ(cam->camera_x_target, 0.0f);  // the angle is refused
    EXPECT_EQ(cs_camera::camera_lock, 0);
    const float pulled = cam->camera_dist_target;
    EXPECT_NEAR(pulled, 2.3f, 1e-4f);  // ten 0.1 steps
    EXPECT_EQ(cam->zoom_restore_counter, 20);

    // Dragging on the open side: the distance stays for 20 frames, then grows by 0.25.
    axis("Mouse X", -0.1f);
    for (int i = 0; i < 18; ++i) step_frames(1);
    EXPECT_EQ(cam->camera_dist_target, pulled);
    step_frames(2);
    EXPECT_NEAR(cam->camera_dist_target, pulled + 0.25f, 1e-4f);
    for (int i = 0; i < 20; ++i) step_frames(1);
    EXPECT_EQ(cam->camera_dist_target, 3.3f);  // never past the remembered distance
}

TEST_F(CameraTest, TouchesTurnTheViewOnTheRightOrAnywhereWithAPanelOpen) {
    struct row {
        const char* state;
        float x;
        bool turns;
    } rows[] = {
        {"none", 700.0f, false},  // left of 40 % of 1920
        {"none", 800.0f, true},     {"nogui", 100.0f, false},
        {"message", 100.0f, false}, {"inv_player", 100.0f, true},
    };
    int id = 0;
    for (const row& r : rows) {
        cs_main::gui_state = r.state;
        engine::input::device::touch_event(++id, engine::vec2(r.x, 300.0f),
                                           engine::input::touch_phase::began);
        step_frames(1);
        engine::input::device::touch_event(id, engine::vec2(r.x + 40.0f, 280.0f),
                                           engine::input::touch_phase::moved);
        step_frames(1);
        const engine::vec2 look = cam->look_input();
        EXPECT_EQ(look.x, r.turns ? 2.0f : 0.0f) << r.state << " " << r.x;
        EXPECT_EQ(look.y, r.turns ? -1.0f : 0.0f) << r.state << " " << r.x;
        engine::input::device::touch_event(id, engine::vec2(r.x + 40.0f, 280.0f),
                                           engine::input::touch_phase::ended);
        step_frames(2);
    }
    // With a touch down the scroll counts a twentieth, and the held touch keeps the camera
    // area pressed.
    engine::input::device::touch_event(99, engine::vec2(10.0f, 10.0f),
                                       engine::input::touch_phase::began);
    axis("Mouse ScrollWheel", 1.0f);
    cam->f_mouse_rb();
    step_frames(1);
    EXPECT_NEAR(cam->zoom_input(), 0.05f, 1e-6f);
    EXPECT_TRUE(cs_camera::mouse_rb_active);
    engine::input::device::touch_event(99, engine::vec2(10.0f, 10.0f),
                                       engine::input::touch_phase::ended);
    step_frames(2);
    EXPECT_FALSE(cs_camera::mouse_rb_active);
}

// A post straight behind the avatar in free play: the view turns by the smallest offset in
// 0.05 steps that clears it, trying the positive side first.
TEST_F(CameraTest, WallAvoidanceTurnsBySmallestClearOffsetPositiveFirst) {
    struct row {
        float post_x;  // centre of a 0.4 wide post at z -2
        float sign;    // the side that wins
    } rows[] = {{0.0f, 1.0f}, {-0.1f, -1.0f}, {0.1f, 1.0f}};
    for (const row& r : rows) {
        engine::object& post = wall(vec3(r.post_x, 1.5f, -2.0f), vec3(0.4f, 4.0f, 0.4f));
        settle(0.0f, 0.0f, 3.3f);
        step_frames(1);
        const float x = cam->camera_x_current;
        EXPECT_GT(x * r.sign, 0.0f) << r.post_x;
        // The offset is a multiple of 0.05, the last one blocked is 0.05 smaller.
        const float k = std::fabs(x) / 0.05f;
        EXPECT_NEAR(k, std::nearbyint(k), 1e-2f) << r.post_x;
        EXPECT_EQ(cam->camera_x_target, x);
        EXPECT_TRUE(cam->point_clear(orbit(0.0f, x, 3.3f)));
        EXPECT_FALSE(cam->point_clear(orbit(0.0f, x - 0.05f * r.sign, 3.3f)));
        EXPECT_FALSE(cam->point_clear(orbit(0.0f, -(std::fabs(x) - 0.05f) * r.sign, 3.3f)));
        EXPECT_NEAR(glm::distance(cam_obj->transform().position(), orbit(0.0f, x, 3.3f)), 0.0f,
                    1e-4f);
        w().destroy(&post);
        step_frames(1);
    }
}

TEST_F(CameraTest, WallAvoidancePullsInWhenNoTurnHelps) {
    // A wall across the whole back 2.1 behind: no yaw within 50 clears it. The last yaw
    // tried (about -50) stays, and from there two 0.25 steps in are clear.
    wall(vec3(0.0f, 1.5f, -2.2f), vec3(40.0f, 40.0f, 0.2f));
    settle(0.0f, 0.0f, 3.3f);
    step_frames(1);
    EXPECT_NEAR(cam->camera_x_current, -50.0f, 1e-2f);
    EXPECT_EQ(cam->camera_x_target, cam->camera_x_current);
    EXPECT_NEAR(cam->camera_dist_current, 2.8f, 1e-5f);
    EXPECT_EQ(cam->camera_dist_target, cam->camera_dist_current);
    EXPECT_TRUE(cam->point_clear(orbit(0.0f, cam->camera_x_current, 2.8f)));
    EXPECT_FALSE(cam->point_clear(orbit(0.0f, cam->camera_x_current, 3.05f)));
}

TEST_F(CameraTest, AnEnclosedCameraEndsOnTheSteepView) {
    for (const vec3& at : {vec3(1.0f, 1.5f, 0.0f), vec3(-1.0f, 1.5f, 0.0f), vec3(0.0f, 1.5f, 1.0f),
                           vec3(0.0f, 1.5f, -1.0f)})
        wall(at, at.x != 0.0f ? vec3(0.2f, 6.0f, 2.2f) : vec3(2.2f, 6.0f, 0.2f));
    wall(vec3(0.0f, 3.0f, 0.0f), vec3(2.2f, 0.2f, 2.2f));
    settle(10.0f, 40.0f, 3.3f);
    step_frames(1);
    EXPECT_EQ(cam->camera_x_current, 0.0f);
    EXPECT_EQ(cam->camera_x_target, 0.0f);
    EXPECT_EQ(cam->camera_y_current, 60.0f);
    EXPECT_EQ(cam->camera_y_target, 60.0f);
    EXPECT_EQ(cam->camera_dist_current, 2.0f);
    EXPECT_EQ(cam->camera_dist_target, 2.0f);

    // Modes that keep their own view are not pushed about.
    cs_gui_kiss::kiss_state = -2;  // a kiss stage that holds the view
    for (int lock : {5, 6, 9, 11, 14}) {
        cs_camera::camera_lock = lock;
        settle(10.0f, 40.0f, 3.3f);
        step_frames(1);
        EXPECT_EQ(cam->camera_x_current, 40.0f) << lock;
    }
}

TEST_F(CameraTest, TheFramingStyleTurnsTheViewAboutTheCamera) {
    struct row {
        int style;
        int aratio;
        float offset;
    } rows[] = {
        {0, 1, 0.0f},
        {1, 1, -11.0f},
        {2, 1, -13.0f},
        {2, 2, (16.0f / 9.0f - 2.0f) * 14.0f - 13.0f},
        {3, 1, -20.0f},
        {4, 1, -9.0f},
        {5, 2, (16.0f / 9.0f - 2.0f) * 14.0f * 0.5f - 12.0f},
        {6, 1, -8.0f},
        {7, 1, 4.0f},
        {9, 1, 0.0f},
    };
    engine::input::set_screen_size(engine::vec2(1440.0f, 1080.0f));  // not used with a setting
    cam->camera_offset_debug = 4.0f;
    for (const row& r : rows) {
        cs_main::sett.aratio = r.aratio;
        cam->camera_angled = r.style;
        settle(10.0f, 20.0f, 3.3f);
        step_frames(1);
        EXPECT_NEAR(cam->inv_offset_target, r.offset, 1e-4f) << r.style << " " << r.aratio;
        ASSERT_TRUE(run_until([&] { return cam->inv_offset == cam->inv_offset_target; }, 120))
            << r.style;
        step_frames(1);
        EXPECT_EQ(cam->lerp_time, 0.0f);
        const vec3 e = cam_obj->transform().euler_angles();
        EXPECT_NEAR(engine::delta_angle(20.0f + r.offset, e.y), 0.0f, 1e-3f) << r.style;
        EXPECT_NEAR(glm::distance(cam_obj->transform().position(), orbit(10.0f, 20.0f, 3.3f)), 0.0f,
                    1e-4f)
            << r.style;
    }
    // With the screen's own shape the offset follows it: 4:3 is narrower than 16:9.
    cs_main::sett.aratio = 0;
    cam->camera_angled = 2;
    step_frames(1);
    EXPECT_NEAR(cam->inv_offset_target, (16.0f / 9.0f - 4.0f / 3.0f) * 7.0f - 13.0f, 1e-4f);
}

TEST_F(CameraTest, TheLookHeightSuitsThePosture) {
    player->get<cs_customize>()->bscale = 0.1f;
    struct row {
        const char* state;
        int posture;
        float height;
    } rows[] = {
        {"none", 0, 1.4f},         {"none", 50, 1.45f},        {"none", 58, 1.1f},
        {"none", 1, 0.9f},         {"none", 11, 0.9f},         {"stats_player", 0, 1.15f},
        {"stats_player", 1, 0.9f}, {"phone_selfie", 0, 0.95f}, {"hair_player", 0, 7.0f},
        {"exit", 1, 7.0f},
    };
    for (const row& r : rows) {
        cs_main::gui_state = r.state;
        cs_body::sit_state = r.posture;
        cam->default_height = cam->target_height = 7.0f;
        cam->f_default_height();
        EXPECT_EQ(cam->default_height, 7.0f) << "waits for the physics step";
        step_seconds(0.05f);
        EXPECT_NEAR(cam->default_height, r.height, 1e-5f) << r.state << " " << r.posture;
        EXPECT_EQ(cam->target_height, cam->default_height) << r.state << " " << r.posture;
    }
    // An inactive avatar keeps the height as it was.
    cs_main::gui_state = "none";
    cs_body::sit_state = 0;
    cam->default_height = 7.0f;
    cam->f_default_height();
    player->set_active(false);
    step_seconds(0.05f);
    EXPECT_EQ(cam->default_height, 7.0f);
}

TEST_F(CameraTest, AChangedTargetKeepsTheLookPointWhereItWas) {
    engine::object& low = spawn(R"({"name": "low", "position": [0, -0.5, 0]})");
    cam->current_height = 1.5f;
    cam->f_fix_camheight(engine::ref<engine::object>(player), engine::ref<engine::object>(&low));
    EXPECT_NEAR(cam->current_height, 2.0f, 1e-6f);
    cam->f_fix_camheight(engine::ref<engine::object>(player), {});
    EXPECT_NEAR(cam->current_height, 2.0f, 1e-6f);
}

TEST_F(CameraTest, SetUpAfterALoadKeepsYawAndDistanceAndStartsLevel) {
    settle(40.0f, 70.0f, 6.0f);
    step_frames(1);
    cam->default_height = 1.3f;
    w().destroy(player);
    step_frames(1);
    engine::object& next = spawn(R"({"name": "obj_player", "position": [3, 0, 0],
        "components": [{"type": "cs_body"}, {"type": "cs_customize"}]})");
    cam->obj_player.reset();
    cam->f_cam_start();
    EXPECT_EQ(cam->obj_player.get(), &next);
    EXPECT_EQ(cam->camera_target.get(), &next);
    EXPECT_EQ(cam->camera_y_current, 5.0f);
    EXPECT_EQ(cam->camera_y_target, 5.0f);
    EXPECT_EQ(cam->camera_x_current, 70.0f);
    EXPECT_EQ(cam->camera_dist_current, 6.0f);
    EXPECT_EQ(cam->current_height, 1.3f);
    // Placed from the rotation it had before the load.
    const vec3 expected = vec3(3.0f, 1.3f, 0.0f) + cam->camera_rot * vec3(0.0f, 0.0f, -6.0f);
    EXPECT_NEAR(glm::distance(cam_obj->transform().position(), expected), 0.0f, 1e-4f);
    step_seconds(0.05f);
    EXPECT_NEAR(cam->default_height, 1.5f, 1e-6f);  // standing, body size 0
}

TEST_F(CameraTest, TheAspectSettingSetsViewportsAndInterfaceScaling) {
    engine::object& gui =
        spawn(R"({"name": "gui_root", "components": [{"type": "canvas_scaler"}]})");
    cam->gui_main = engine::ref<engine::object>(&gui);
    struct row {
        int aratio;
        float w, h;
        engine::vec4 rect;
        float ref_y;
        float match;
    } rows[] = {
        {1,
         2100.0f,
         1000.0f,
         {(1.0f - (16.0f / 9.0f) / 2.1f) / 2.0f, 0.0f, (16.0f / 9.0f) / 2.1f, 1.0f},
         1080.0f,
         1.0f},
        {1, 1440.0f, 1080.0f, {0.0f, 0.125f, 1.0f, 0.75f}, 1440.0f, 1.0f},
        {0, 1440.0f, 1080.0f, {0.0f, 0.0f, 1.0f, 1.0f}, 1080.0f, 0.0f},
        {0, 2400.0f, 1080.0f, {0.0f, 0.0f, 1.0f, 1.0f}, 1080.0f, 1.0f},
        {2,
         1920.0f,
         1080.0f,
         {0.0f, (1.0f - 8.0f / 9.0f) / 2.0f, 1.0f, 8.0f / 9.0f},
         1215.0f,
         1.0f},
    };
    for (const row& r : rows) {
        cs_main::sett.aratio = r.aratio;
        engine::input::set_screen_size(engine::vec2(r.w, r.h));
        cam->f_set_ratio();
        auto* scaler = gui.get<engine::canvas_scaler>();
        EXPECT_EQ(scaler->reference_resolution.x, 1920.0f) << r.aratio << " " << r.w;
        EXPECT_NEAR(scaler->reference_resolution.y, r.ref_y, 1e-2f) << r.aratio << " " << r.w;
        EXPECT_EQ(scaler->match_width_or_height, r.match) << r.aratio << " " << r.w;
        for (engine::object* o :
             {cam_obj, cam_obj->find_child("camera_gui"), cam_obj->find_child("camera_overlay")}) {
            const engine::vec4 got = o->get<engine::camera>()->rect;
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(got[i], r.rect[i], 1e-5f) << o->name << " " << r.aratio << " " << r.w;
        }
    }
}

TEST_F(CameraTest, AShortTapUsesTheToolInHandALongPressOnlyTurns) {
    // Every use starts the tool's cool-down; a charged gun or can also loses charge.
    cs_body& body = *w().find("obj_player")->get<cs_body>();
    struct row {
        int tool;
        const char* hand;
        const char* after_tap;
    } rows[] = {{2, "90700/50", "90700/49"},
                {3, "90701", "90701"},
                {4, "90702", "90702"},
                {5, "90703/50", "90703/45"}};
    for (const row& r : rows) {
        cs_body::wgun = r.tool;
        cs_main::player.equip[8] = r.hand;
        cam->f_mouse_rb();
        step_seconds(0.1f);
        cam->f_mouse_up();
        step_frames(1);
        EXPECT_EQ(body.action_cooldown, 1) << r.tool;
        EXPECT_EQ(cs_main::player.equip[8], r.after_tap) << r.tool;
        step_seconds(1.2f);  // the longest cool-down runs out

        cam->f_mouse_rb();
        step_seconds(0.3f);
        cam->f_mouse_up();
        step_frames(1);
        EXPECT_EQ(body.action_cooldown, 0) << r.tool;
        EXPECT_EQ(cs_main::player.equip[8], r.after_tap) << r.tool;
    }
    // No tool or a lowered one: nothing.
    for (int tool : {0, 1, -1}) {
        cs_body::wgun = tool;
        const std::string hand = cs_main::player.equip[8];
        cam->f_mouse_rb();
        cam->f_mouse_up();
        EXPECT_EQ(body.action_cooldown, 0) << tool;
        EXPECT_EQ(cs_main::player.equip[8], hand) << tool;
        step_seconds(0.3f);
    }
    // A second press inside the window starts no second cool-down: the window still ends
    // 0.2 s after the first.
    cam->f_mouse_rb();
    step_seconds(0.15f);
    cam->f_mouse_rb();
    step_seconds(0.1f);
    EXPECT_FALSE(cam->mouse_click);
}

TEST_F(CameraTest, TheWaterGunLimitsTheViewUntilPutAway) {
    settle(60.0f, 0.0f, 8.0f);
    cam->f_wgun_lock(2);
    EXPECT_EQ(cam->max_angle, 30.0f);
    EXPECT_EQ(cam->max_dist, 3.0f);
    EXPECT_EQ(cam->camera_angled, 5);
    EXPECT_EQ(cam->camera_y_target, 30.0f);
    EXPECT_EQ(cam->camera_dist_target, 3.0f);
    cam->f_wgun_reset();
    EXPECT_EQ(cam->max_angle, 85.0f);
    EXPECT_EQ(cam->max_dist, 15.0f);
    EXPECT_EQ(cam->camera_angled, 0);

    // Another tool only clamps to the limits as they are; another style stays.
    cam->camera_angled = 1;
    cam->camera_y_target = 100.0f;
    cam->f_wgun_lock(3);
    EXPECT_EQ(cam->max_angle, 85.0f);
    EXPECT_EQ(cam->camera_y_target, 85.0f);
    cam->f_wgun_reset();
    EXPECT_EQ(cam->camera_angled, 1);
}

}  // namespace
}  // namespace game
