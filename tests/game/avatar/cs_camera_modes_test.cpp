// The camera's modes: the inventory and stats views with their search for an open side,
// conversations, close-ups, room zones, rides, the kiss, talks and dates framed by the zoom,
// the phone's views, hiding the avatar and the steps single modes take each frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/dialogue/ui_bridge.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/town/cs_npc.h"
#include "tests/game/core/rig_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

// The whole interface root, the main camera, the avatar at the origin facing +z with a head
// marker at 1.4 and the companion beside her.
class CameraModesTest : public testing::RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        m = &start();
        // Pointer positions are measured as a share of the screen, so the size is fixed here for
        // the test that places the mouse at three quarters of the width.
        engine::input::set_screen_size(engine::vec2(1920.0f, 1080.0f));
        cam_obj = &spawn(R"({"name": "main_camera", "tag": "MainCamera",
            "components": [{"type": "camera"}, {"type": "cs_camera",
                            "gui_toolbar": "gui_main/gui_toolbar"}],
            "children": [{"name": "camera_overlay"}]})");
        cam = cam_obj->get<cs_camera>();
        // The head bone and the marker are given as paths from obj_player, so renaming the object
        // or its children breaks these references.
        player = &spawn(R"({"name": "obj_player", "layer": 8,
            "components": [{"type": "rigidbody", "use_gravity": false},
                           {"type": "cs_body", "head_bone": "obj_player/head",
                            "obj_h_dummy": "obj_player/head/marker"},
                           {"type": "cs_clothes"}, {"type": "cs_customize"}],
            "children": [{"name": "head", "position": [0, 1.4, 0],
                          "children": [{"name": "marker"}]},
                         {"name": "model", "components": [{"type": "mesh_renderer"}]}]})");
        chara = &spawn(R"({"name": "obj_chara", "layer": 11, "position": [1, 0, 0],
            "components": [{"type": "cs_chara"}, {"type": "cs_customize"},
                           {"type": "nav_agent"}],
            "children": [{"name": "head", "position": [0, 1.2, 0]}]})");
        // Her single head object serves as both the bone and the marker, which lets a test set the
        // head height the zoom compares by moving one object.
        auto* her = chara->get<cs_chara>();
        her->head_bone = her->obj_h_dummy = engine::ref<object>(chara->find_child("head"));
        m->obj_player = engine::ref<object>(player);
        m->obj_chara = engine::ref<object>(chara);
        cs_main::player.gfref = 2;
        cs_main::gui_state = "none";
        step_frames(1);
        // Height and view are set after the first frame, so nothing done in that frame can replace
        // them. Many expected heights below are derived from this 1.5.
        cam->default_height = 1.5f;
        settle(5.0f, 0.0f, 3.3f);
    }

    // Puts current and target values together so that no easing is left over from earlier. The
    // remembered distance is set too, because leaving a close-up or zoom goes back to that one.
    void settle(float pitch, float yaw, float dist) {
        cam->camera_y_current = cam->camera_y_target = pitch;
        cam->camera_x_current = cam->camera_x_target = yaw;
        cam->camera_dist_current = cam->camera_dist_target = cam->camera_dist_remember = dist;
    }
    // The layer is a parameter because the search for an open side treats layers differently:
    // layer 1 blocks the line of sight, layer 0 counts just where the camera itself would stand.
    object& box(vec3 at, vec3 size, int layer) {
        object& o = spawn(R"({"name": "block", "components": [{"type": "box_collider"}]})");
        o.set_layer(layer);
        o.transform().set_position(at);
        o.get<engine::box_collider>()->size = size;
        return o;
    }
    object& spot(const std::string& name, vec3 at, float yaw) {
        object& o = spawn(R"({"name": ")" + name + R"("})");
        o.transform().set_position(at);
        o.transform().set_rotation(engine::euler(0.0f, yaw, 0.0f));
        return o;
    }
    // How high the avatar's head marker sits; others' heads are placed against it.
    float own_rise() const { return player->find_child("head/marker")->transform().position().y; }
    // Hiding works on the renderer of the model child, not on the object, so the avatar's body and
    // scripts stay active while she is out of view.
    bool player_shown() const {
        return player->find_child("model")->get<engine::renderer>()->enabled();
    }
    // A kinematic body is how the views hold the avatar still; leaving them must turn it off
    // again.
    bool player_frozen() const { return player->get<engine::rigidbody>()->is_kinematic; }
    std::string line() { return ui::text_of(&at("gui_mess/gui_mess_text")); }

    cs_main* m = nullptr;
    object* cam_obj = nullptr;
    cs_camera* cam = nullptr;
    object* player = nullptr;
    object* chara = nullptr;
};

// The view points of the inventory lie 3.3 behind a look point 0.8 above the avatar, 10
// degrees down: at yaw 0 about (0, 1.37, -3.25).
TEST_F(CameraModesTest, TheInventoryTurnsToTheFirstOpenSideInStepsOfThirty) {
    // The post spans x -1.9 to 0.3 and z -3.5 to -2.7. The point at yaw 0, (0, -3.25), is inside
    // it, and so is the one at yaw 30, about (-1.63, -2.81). At yaw 60 the point is about (-2.81,
    // -1.63), outside, so the search stops there.
    struct row {
        const char* what;
        vec3 at, size;
        int layer;
        float turn;  // -1: no open side
    } rows[] = {
        {"open all round", vec3(0.0f, -50.0f, 0.0f), vec3(0.1f), 0, 0.0f},
        {"a layer-1 screen on the line", vec3(0.0f, 1.0f, -1.5f), vec3(0.6f, 2.0f, 0.1f), 1, 30.0f},
        {"other layers do not block the line", vec3(0.0f, 1.0f, -1.5f), vec3(0.6f, 2.0f, 0.1f), 0,
         0.0f},
        {"a post at the first two points", vec3(-0.8f, 1.37f, -3.1f), vec3(2.2f, 0.4f, 0.8f), 0,
         60.0f},
        {"a ceiling through every point", vec3(0.0f, 1.37f, 0.0f), vec3(10.0f, 0.2f, 10.0f), 0,
         -1.0f},
    };
    for (const row& r : rows) {
        object& b = box(r.at, r.size, r.layer);
        // Gives the physics world a frame with the new block before the search queries it.
        step_frames(1);
        cs_camera::camera_lock = 0;
        cs_main::gui_state = "none";
        // The distance starts at 2 rather than at the inventory's 3.3, so the checks can tell a
        // value that eases (current still 2) from one that is set at once.
        settle(5.0f, 0.0f, 2.0f);
        cam->f_camera_lock(1, engine::ref<object>(player));
        // With no open side the request is refused as a whole: the mode stays 0, the inventory
        // stays closed, the target is still the avatar and a message is shown instead.
        if (r.turn < 0.0f) {
            EXPECT_EQ(cs_camera::camera_lock, 0) << r.what;
            EXPECT_EQ(cs_main::gui_state, "message") << r.what;
            EXPECT_EQ(line(), "There is no room here.") << r.what;
            EXPECT_FALSE(shown("gui_inv")) << r.what;
            EXPECT_EQ(cam->camera_target.get(), player) << r.what;
        } else {
            EXPECT_EQ(cs_camera::camera_lock, 1) << r.what;
            EXPECT_EQ(cs_main::gui_state, "inv_player") << r.what;
            EXPECT_FLOAT_EQ(cam->camera_x_target, r.turn) << r.what;
            EXPECT_FLOAT_EQ(cam->camera_x_current, r.turn) << r.what;
            // The pitch is there at once; the distance eases from where it was.
            EXPECT_EQ(cam->camera_y_current, 10.0f) << r.what;
            EXPECT_EQ(cam->camera_dist_current, 2.0f) << r.what;
            EXPECT_EQ(cam->camera_dist_target, 3.3f) << r.what;
            EXPECT_EQ(cam->target_height, 0.8f) << r.what;
            EXPECT_EQ(cam->camera_angled, 2) << r.what;
        }
        // Closes the view or message and removes the block, then runs a frame, so that one row's
        // obstacle cannot affect the next row's search.
        m->f_close_all();
        w().destroy(&b);
        step_frames(1);
    }
}

// The same mode number opens a different page depending on the target, so mode 11 gives
// stats_player or stats_chara.
TEST_F(CameraModesTest, InventoryAndStatsPagesOpenForWhomTheyFrame) {
    // Her body size affects just the stats page: there the height becomes 1.15, while both
    // inventory pages use 0.8.
    chara->get<cs_customize>()->bscale = 0.1f;
    struct row {
        int mode;
        bool hers;
        const char* state;
        float dist, height;
    } rows[] = {
        {1, false, "inv_player", 3.3f, 0.8f},
        {1, true, "inv_chara", 3.3f, 0.8f},
        {11, false, "stats_player", 1.5f, 0.8f},
        {11, true, "stats_chara", 1.5f, 1.15f},  // her standing height for her body size
    };
    for (const row& r : rows) {
        // Closing first returns the interface to a neutral state, so the state checked afterwards
        // comes from this row's call.
        m->f_close_all();
        settle(5.0f, 0.0f, 3.3f);
        cam->f_camera_lock(r.mode, engine::ref<object>(r.hers ? chara : player));
        EXPECT_EQ(cs_camera::camera_lock, r.mode) << r.state;
        EXPECT_EQ(cs_main::gui_state, r.state);
        EXPECT_EQ(cam->camera_target.get(), r.hers ? chara : player) << r.state;
        EXPECT_FLOAT_EQ(cam->camera_dist_target, r.dist) << r.state;
        EXPECT_FLOAT_EQ(cam->target_height, r.height) << r.state;
    }
}

// Mode 11 again, with a third kind of target. The camera looks at the pillow from the usual stats
// distance of 1.5 but at a height of 0.1, and the avatar is both hidden and frozen so that she
// does not stand in the picture.
TEST_F(CameraModesTest, ThePillowsStatsPageFramesThePillowAndHidesTheAvatar) {
    object& pillow = spawn(R"({"name": "pf_pillow"})");
    player->get<cs_clothes>()->obj_hold = engine::ref<object>(&pillow);
    cam->f_camera_lock(11, engine::ref<object>(&pillow));
    EXPECT_EQ(cs_camera::camera_lock, 11);
    EXPECT_EQ(cs_main::gui_state, "stats_pillow");
    EXPECT_EQ(cam->camera_target.get(), &pillow);
    EXPECT_FALSE(player_shown());
    EXPECT_TRUE(player_frozen());
    EXPECT_EQ(cam->camera_dist_target, 1.5f);
    EXPECT_EQ(cam->target_height, 0.1f);
}

// The three spots share position and yaw and differ by name alone, so the name picks the framing.
// From a target yaw of 30, arrest_spot adds 195 and gives 225, trigger_hair adds 150 and gives
// 180, and any other name looks along the target's own yaw.
TEST_F(CameraModesTest, AConversationFramesItsTargetByKind) {
    struct row {
        const char* name;  // empty: the avatar herself
        float dist, yaw, pitch, height;
        int style;
    } rows[] = {
        {"", 3.0f, 0.0f, 10.0f, 1.7f, 1},  // keeps the height it had
        {"arrest_spot", 4.0f, 30.0f + 195.0f, 5.0f, 1.25f, 0},
        {"trigger_hair", 2.7f, 30.0f + 150.0f, 15.0f, 0.9f, 3},
        {"npc_talk", 3.0f, 30.0f, 5.0f, 1.5f, 0},
    };
    for (const row& r : rows) {
        cs_camera::camera_lock = 0;
        settle(5.0f, 0.0f, 3.3f);
        // A height unlike the default of 1.5, so that keeping the old height and falling back to
        // the default give different results.
        cam->target_height = 1.7f;
        object* target = *r.name ? &spot(r.name, vec3(0.0f, 0.0f, 2.0f), 30.0f) : player;
        cam->f_camera_lock(2, engine::ref<object>(target));
        EXPECT_EQ(cs_camera::camera_lock, 2) << r.name;
        EXPECT_EQ(cam->camera_target.get(), target) << r.name;
        EXPECT_FLOAT_EQ(cam->camera_dist_target, r.dist) << r.name;
        EXPECT_FLOAT_EQ(cam->camera_x_target, r.yaw) << r.name;
        EXPECT_FLOAT_EQ(cam->camera_y_target, r.pitch) << r.name;
        EXPECT_FLOAT_EQ(cam->target_height, r.height) << r.name;
        EXPECT_EQ(cam->camera_angled, r.style) << r.name;
    }
}

// Mode 3, the room camera, takes precedence over modes 2 and 4: asking for either leaves the lock
// at 3. For a close-up in free orbit, the posture decides whether the height drops to 1.5 - 0.2 =
// 1.3 or stays.
TEST_F(CameraModesTest, CloseUpsAndConversationsLeaveARoomCameraInPlace) {
    struct row {
        int lock_before, posture, lock_after;
        float height;
    } rows[] = {
        {0, 0, 4, 1.3f},  // standing: 0.2 below the default
        {0, 1, 4, 1.7f},  // seated: the height stays
        {3, 0, 3, 1.7f},
    };
    for (const row& r : rows) {
        cs_camera::camera_lock = r.lock_before;
        cs_body::sit_state = r.posture;
        settle(5.0f, 0.0f, 3.3f);
        cam->target_height = 1.7f;
        cam->f_camera_lock(4, {});
        EXPECT_EQ(cs_camera::camera_lock, r.lock_after) << r.lock_before << " " << r.posture;
        EXPECT_FLOAT_EQ(cam->target_height, r.height) << r.lock_before << " " << r.posture;
        if (r.lock_after == 4) {
            // The target distance becomes 1.5 while the remembered one keeps 3.3, which is what a
            // later return to free orbit can go back to.
            EXPECT_EQ(cam->camera_dist_target, 1.5f);
            EXPECT_EQ(cam->camera_dist_remember, 3.3f);
            EXPECT_EQ(cam->camera_angled, 1);
        }
    }
    cs_body::sit_state = 0;
    cs_camera::camera_lock = 3;
    cam->f_camera_lock(2, engine::ref<object>(chara));
    EXPECT_EQ(cs_camera::camera_lock, 3);
    // The mode is refused but the remembered zone is still cleared, because that step comes before
    // the choice of mode.
    EXPECT_FALSE(cam->cam3_rem);  // the scan enters the zone again
}

// The camera mirrors the avatar's way from the anchor: z = 1 - (player z - 1). At 2 that gives 0
// and at 3.5 it gives -1.5. At 6.5 it would be -4.5, but the way back is limited to half the box,
// 3, so the camera stops at 1 - 3 = -2.
TEST_F(CameraModesTest, AZoneCameraBacksAwayAlongItsFreeAxisUpToHalfTheBox) {
    // The anchor stands at the zone's near end, z 1; the box runs to z 7.
    object& zone = spawn(R"({"name": "zone", "tag": "tag_camera", "position": [0, 0, 4],
        "components": [{"type": "box_collider", "is_trigger": true, "size": [4, 3, 6]},
                       {"type": "cs_cam_ctrl", "can_move_z": true}],
        "children": [{"name": "cam_pos", "position": [1, 2.5, -3]}]})");
    cam->f_camera_lock(3, engine::ref<object>(&zone));
    ASSERT_EQ(cs_camera::camera_lock, 3);
    // The zone is passed as the target, yet the camera keeps looking at the avatar; the zone
    // itself goes into cam3_rem.
    EXPECT_EQ(cam->camera_target.get(), player);
    EXPECT_EQ(cam->cam3_rem.get(), &zone);
    EXPECT_EQ(cam->camera3_size_z, 3.0f);
    EXPECT_TRUE(cam->camera3_move_z);
    EXPECT_FALSE(cam->camera3_move_x);
    struct row {
        float player_z, camera_z;
    } rows[] = {{2.0f, 0.0f}, {3.5f, -1.5f}, {6.5f, -2.0f}};  // at most 3 from the anchor
    for (const row& r : rows) {
        player->transform().set_position(vec3(0.0f, 0.0f, r.player_z));
        step_frames(1);
        const vec3 p = cam_obj->transform().position();
        EXPECT_NEAR(p.z, r.camera_z, 1e-4f) << r.player_z;
        EXPECT_NEAR(p.x, 1.0f, 1e-5f) << r.player_z;
        EXPECT_NEAR(p.y, 2.5f, 1e-5f) << r.player_z;
        // The orbit yaw is kept equal to the camera's real yaw while the zone steers it, so other
        // code that reads camera_x_current gets the direction actually shown.
        EXPECT_NEAR(cam->camera_x_current, cam_obj->transform().euler_angles().y, 1e-3f);
    }

    // A zone without an anchor leaves the mode as it was.
    object& bare = spawn(R"({"name": "bare"})");
    cs_camera::camera_lock = 0;
    cam->f_camera_lock(3, engine::ref<object>(&bare));
    EXPECT_EQ(cs_camera::camera_lock, 0);
    // The zone is remembered even though the mode was refused, so cam3_rem being set does not
    // prove that the lock is 3.
    EXPECT_EQ(cam->cam3_rem.get(), &bare);
}

// In mode 12 the camera becomes a child of the object it rides on, so it moves with it without any
// following of its own. Mode 0 must detach it before that object can go away.
TEST_F(CameraModesTest, TheCartRideCarriesTheCameraUntilFreeOrbitTakesItOut) {
    object* head = player->find_child("head");
    cam->f_camera_lock(12, engine::ref<object>(head));
    EXPECT_EQ(cs_camera::camera_lock, 12);
    EXPECT_EQ(cam_obj->parent(), head);
    player->transform().set_position(vec3(5.0f, 0.0f, 0.0f));
    step_frames(2);
    const vec3 riding = cam_obj->transform().position();
    EXPECT_GT(riding.x, 4.0f);

    cam->camera_y_target = 375.0f;  // a pitch left over from the ride
    cam->f_camera_lock(0, {});
    EXPECT_EQ(cam_obj->parent(), nullptr);
    // An out-of-range pitch is replaced by 10, not wrapped: 375 less a full turn would be 15.
    EXPECT_EQ(cam->camera_y_target, 10.0f);
    EXPECT_EQ(cam->camera_target.get(), player);
    player->transform().set_position(vec3(-5.0f, 0.0f, 0.0f));
    // Destroying the head would take an attached camera with it. The camera still being active two
    // frames later shows that it was really detached.
    w().destroy(player->find_child("head"));
    step_frames(2);
    EXPECT_TRUE(cam_obj->active_in_hierarchy());
}

// The lock sets a pitch of 25 to begin with, but the next frame's step derives yaw and pitch from
// the target, giving 70 and 10. A change to the starting values therefore lasts until the first
// frame.
TEST_F(CameraModesTest, TheWaterSlideFollowsItsTargetsTurnEachFrame) {
    object* head = player->find_child("head");
    cam->f_camera_lock(10, engine::ref<object>(head));
    EXPECT_EQ(cs_camera::camera_lock, 10);
    EXPECT_FLOAT_EQ(cam->camera_y_target, 25.0f);
    EXPECT_EQ(cam->camera_dist_target, 1.1f);
    player->transform().set_rotation(engine::euler(0.0f, 70.0f, 0.0f));
    step_frames(1);
    EXPECT_NEAR(cam->camera_x_target, 70.0f, 1e-3f);
    EXPECT_NEAR(cam->camera_y_target, 10.0f, 1e-3f);
}

// The height starts at 1.5, loses 0.15, then loses the head difference, capped from 0.3 to 0.2,
// which makes 1.15. The pitch is built from the same capped value: 0.2 * 50 + 5 = 15.
TEST_F(CameraModesTest, ADateZoomFramesBothHeadsAndHidesTheAvatar) {
    cs_main::gui_state = "date";
    // Her head is placed relative to the avatar's marker instead of at a fixed height, so the
    // difference stays 0.3 wherever the marker ends up.
    chara->find_child("head")->transform().set_position(vec3(1.0f, own_rise() - 0.3f, 0.0f));
    object& s = spot("date_spot", vec3(0.0f, 0.0f, 3.0f), 90.0f);
    cam->f_zoom_spot(engine::ref<object>(&s));
    EXPECT_EQ(cs_camera::camera_lock, 7);
    EXPECT_EQ(cam->camera_target.get(), &s);
    EXPECT_EQ(cam->camera_dist_target, 1.0f);
    EXPECT_EQ(cam->camera_dist_remember, 3.3f);
    // Her head is 0.3 lower than the avatar's: 0.2 is the largest difference allowed.
    EXPECT_FLOAT_EQ(cam->target_height, 1.5f - 0.15f - 0.2f);
    EXPECT_FLOAT_EQ(cam->camera_y_target, 0.2f * 50.0f + 5.0f);
    EXPECT_FLOAT_EQ(cam->camera_x_target, 90.0f);
    // A standing avatar is put 0.9 in front of the spot, facing like it.
    const vec3 p = player->transform().position();
    EXPECT_NEAR(p.x, -0.9f, 1e-4f);
    EXPECT_NEAR(p.z, 3.0f, 1e-4f);
    EXPECT_FALSE(player_shown());
    EXPECT_TRUE(player_frozen());

    // Leaving the zoom undoes what entering may have done: the view distance, the hidden and
    // frozen avatar, and the "ufo" behaviour, which goes back to "follow" so that the companion
    // moves again.
    cs_chara::behavior = "ufo";
    cam->f_zoom_disable();
    EXPECT_EQ(cam->camera_target.get(), player);
    EXPECT_EQ(cam->camera_dist_target, 3.3f);
    EXPECT_EQ(cam->current_height, 1.25f);
    EXPECT_TRUE(player_shown());
    EXPECT_FALSE(player_frozen());
    EXPECT_EQ(cs_chara::behavior, "follow");
    EXPECT_TRUE(shown("gui_toolbar"));
}

// With the head 0.1 lower, the height is 1.5 - 0.15 - 0.1 = 1.25 and the pitch 0.1 * 50 + 5 = 10.
// With gfref 8 the height is fixed at 1.3 or, seated, 1.4, but the pitch still follows the
// difference. A spot without a head counts as no difference: 1.35 and 5.
TEST_F(CameraModesTest, TheZoomHeightDependsOnWhoIsFramed) {
    object& npc = spawn(R"({"name": "npc", "position": [0, 0, 2],
        "components": [{"type": "cs_npc", "obj_h_dummy": "npc/head"}],
        "children": [{"name": "head"}]})");
    npc.find_child("head")->transform().set_position(vec3(0.0f, own_rise() - 0.1f, 2.0f));
    object& plain = spot("plain_spot", vec3(0.0f, 0.0f, 2.0f), 0.0f);
    struct row {
        object* spot;
        int gfref, posture;
        float height, pitch;
    } rows[] = {
        {&npc, 2, 0, 1.5f - 0.15f - 0.1f, 10.0f},  // her head 0.1 lower
        {&plain, 2, 0, 1.35f, 5.0f},               // a bare spot: no difference
        {&npc, 8, 0, 1.3f, 10.0f},                 // the pillow ignores it standing
        {&npc, 8, 1, 1.4f, 10.0f},                 // and seated
    };
    for (const row& r : rows) {
        cs_main::gui_state = "zoom";
        cs_main::player.gfref = r.gfref;
        cs_body::sit_state = r.posture;
        cam->f_zoom_spot(engine::ref<object>(r.spot));
        EXPECT_NEAR(cam->target_height, r.height, 1e-5f) << r.spot->name << " " << r.gfref;
        EXPECT_NEAR(cam->camera_y_target, r.pitch, 1e-4f) << r.spot->name << " " << r.gfref;
    }
    // sit_state is static and not part of this avatar, so it is put back to standing rather than
    // left seated by the last row.
    cs_body::sit_state = 0;
}

// The interface state picks the variant. Here the distance is 2.5, the avatar stands 1.5 from the
// spot (z 3.5) instead of the date's 0.9, and the companion is put 1.2 to the side and 2.2 back,
// at z 2.8.
TEST_F(CameraModesTest, TheUfoViewStandsAFollowingGirlfriendBesideTheSpot) {
    cs_main::gui_state = "ufo";
    object& s = spot("ufo_spot", vec3(0.0f, 0.0f, 5.0f), 0.0f);
    cam->f_zoom_spot(engine::ref<object>(&s));
    EXPECT_EQ(cam->camera_dist_target, 2.5f);
    EXPECT_EQ(cs_chara::behavior, "ufo");
    // The agent is switched off so that navigation does not pull her away from the place she was
    // just given.
    EXPECT_FALSE(chara->get<engine::nav_agent>()->enabled());
    const vec3 c = chara->transform().position();
    EXPECT_NEAR(c.x, 1.2f, 1e-4f);
    EXPECT_NEAR(c.z, 5.0f - 2.2f, 1e-4f);
    EXPECT_NEAR(chara->transform().euler_angles().y, 325.0f, 1e-3f);
    EXPECT_NEAR(player->transform().position().z, 3.5f, 1e-4f);

    // One who does not follow is left where she is.
    cs_chara::behavior = "wait";
    // Far from both the spot and her place in the ufo view, so that any move by the second call
    // would be noticed.
    chara->transform().set_position(vec3(9.0f, 0.0f, 9.0f));
    cam->f_zoom_spot(engine::ref<object>(&s));
    EXPECT_EQ(chara->transform().position(), vec3(9.0f, 0.0f, 9.0f));
}

// Mode 9 sets the camera's position once. The spot at (2, 1, 2) with yaw 0 faces +z, so one unit
// behind it is (2, 1, 1), and the view stays there because the orbit does not move it.
TEST_F(CameraModesTest, ASimpleZoomLooksAtTheSpotFromOneUnitBehind) {
    object& s = spot("zoom_target", vec3(2.0f, 1.0f, 2.0f), 0.0f);
    cam->f_zoom_simple(engine::ref<object>(&s));
    EXPECT_EQ(cs_camera::camera_lock, 9);
    EXPECT_EQ(cam->camera_dist_remember, 3.3f);
    step_frames(2);  // the fixed view stays where it was put
    EXPECT_NEAR(glm::distance(cam_obj->transform().position(), vec3(2.0f, 1.0f, 1.0f)), 0.0f,
                1e-4f);
    EXPECT_NEAR(glm::distance(cam_obj->transform().forward(), vec3(0.0f, 0.0f, 1.0f)), 0.0f, 1e-4f);
    EXPECT_FALSE(player_shown());
    cam->f_camera_lock(0, {});
    EXPECT_EQ(cam->camera_dist_target, 3.3f);
}

// The target yaw is the avatar's yaw plus an offset for the stage. Mode 4 has offsets of its own,
// 180 instead of 90 for stage 1 and 240 instead of 330 for stage -1, while pitch and distance stay
// the same as in mode 0.
TEST_F(CameraModesTest, TheKissFramingFollowsTheGamesStage) {
    cs_gui_kiss::kiss_mode = 0;
    cs_gui_kiss::kiss_state = 0;
    cam->f_camera_lock(5, {});
    ASSERT_TRUE(cam->cam_inv_target);
    // This mode frames a helper object it creates itself, not one of the two characters, so it
    // also has to remove it when the mode ends.
    EXPECT_EQ(cam->camera_target.get(), cam->cam_inv_target.get());
    // In front of the girlfriend, 0.2 along her facing.
    EXPECT_NEAR(glm::distance(cam->cam_inv_target->transform().position(), vec3(1.0f, 0.0f, 0.2f)),
                0.0f, 1e-4f);
    // A yaw other than 0 separates offsets that are added to the avatar's facing from angles set
    // outright.
    player->transform().set_rotation(engine::euler(0.0f, 20.0f, 0.0f));
    struct row {
        int stage, mode;
        float yaw, pitch, dist;
    } rows[] = {
        {1, 0, 20.0f + 90.0f, 5.0f, 1.3f},    {3, 0, 20.0f + 110.0f, 35.0f, 2.1f},
        {9, 0, 20.0f + 285.0f, 15.0f, 1.3f},  {8, 0, 20.0f + 300.0f, 35.0f, 2.1f},
        {-1, 0, 20.0f + 330.0f, 10.0f, 1.6f}, {1, 4, 20.0f + 180.0f, 5.0f, 1.3f},
        {-1, 4, 20.0f + 240.0f, 10.0f, 1.6f},
    };
    for (const row& r : rows) {
        cs_gui_kiss::kiss_state = r.stage;
        cs_gui_kiss::kiss_mode = r.mode;
        step_frames(1);
        EXPECT_NEAR(cam->camera_x_target, r.yaw, 1e-3f) << r.stage << " " << r.mode;
        EXPECT_EQ(cam->camera_y_target, r.pitch) << r.stage << " " << r.mode;
        EXPECT_EQ(cam->camera_dist_target, r.dist) << r.stage << " " << r.mode;
    }
    // The slow stages circle at 5 degrees a second.
    for (int stage : {4, 0, 12}) {
        cs_gui_kiss::kiss_state = stage;
        // These stages add to the yaw of the frame before instead of setting it, so the check
        // compares a difference and does not depend on where the last row left the camera.
        const float before = cam->camera_x_target;
        step_frames(1);
        EXPECT_NEAR(cam->camera_x_target - before, 5.0f * frame_delta, 1e-4f) << stage;
    }
    // Other negative stages hold the view.
    cs_gui_kiss::kiss_state = -3;
    const float held = cam->camera_x_target;
    step_frames(1);
    EXPECT_EQ(cam->camera_x_target, held);

    cam->f_camera_lock(0, {});
    // The helper disappears once a frame has run after leaving the mode.
    step_frames(1);
    EXPECT_EQ(w().find("cam_inv_target"), nullptr);
}

TEST_F(CameraModesTest, TheSelfieStaysInFrontAndThePhoneZoomsByFieldOfView) {
    player->transform().set_rotation(engine::euler(0.0f, 200.0f, 0.0f));
    cs_main::gui_state = "phone_selfie";
    // An idle look is running and the hand's record is filled beforehand, so the checks can show
    // that the selfie stops the one and brings back the other.
    player->get<cs_body>()->f_idle_begin("free");
    cs_main::player.equip[hand_slot] = "30001";
    cam->f_phone_zoom("selfie");
    EXPECT_EQ(player->get<cs_body>()->idle_state, 0);  // the idle look stopped
    EXPECT_EQ(player->get<cs_clothes>()->held, "30001") << "the recorded item is back in hand";
    // Half a turn from the avatar's facing: 200 - 180 = 20.
    EXPECT_NEAR(cam->camera_x_target, 20.0f, 1e-3f);  // facing the avatar
    EXPECT_EQ(cam->camera_angled, 4);
    ASSERT_TRUE(cam->cam_inv_target);

    hold("mouse 0");
    cam->f_mouse_rb();
    struct row {
        float x, y;
        float yaw, pitch;
    } rows[] = {
        {10.0f, 0.0f, 30.0f, 5.0f},    // 20 degrees to one side at most
        {-20.0f, 0.0f, 0.0f, 5.0f},    // 10 to the other
        {0.0f, -10.0f, 20.0f, 20.0f},  // pitch within -15..20
        {0.0f, 20.0f, 20.0f, -15.0f},
    };
    for (const row& r : rows) {
        // Every row starts again from yaw 20 and pitch 5, so a limit is reached by that row's own
        // movement and not by the sum of earlier ones.
        cam->camera_x_target = 20.0f;
        cam->camera_y_target = 5.0f;
        axis("Mouse X", r.x);
        axis("Mouse Y", r.y);
        step_frames(1);
        EXPECT_NEAR(cam->camera_x_target, r.yaw, 1e-3f) << r.x << " " << r.y;
        EXPECT_NEAR(cam->camera_y_target, r.pitch, 1e-3f) << r.x << " " << r.y;
    }
    axis("Mouse X", 0.0f);
    axis("Mouse Y", 0.0f);
    // The drag ends before the wheel is tried, so the lens is changed by the wheel alone.
    release("mouse 0");

    auto* lens = cam_obj->get<engine::camera>();
    lens->field_of_view = 20.0f;
    for (float wheel : {1.0f, 1.0f, 1.0f, -4.0f}) {
        axis("Mouse ScrollWheel", wheel);
        step_frames(1);
    }
    axis("Mouse ScrollWheel", 0.0f);
    EXPECT_EQ(lens->field_of_view, 30.0f);
}

// The camera sits in the head itself, with distance and height both 0, which is why the avatar has
// to be hidden. On restoring, the distance starts at 1 and eases out to the remembered 3.3 instead
// of starting inside the head.
TEST_F(CameraModesTest, ThePhotoViewLooksFromTheHeadWithTheAvatarHidden) {
    cam->f_phone_zoom("photo");
    EXPECT_EQ(cam->camera_target.get(), player->find_child("head"));
    EXPECT_EQ(cam->camera_dist_target, 0.0f);
    EXPECT_EQ(cam->current_height, 0.0f);
    EXPECT_FALSE(player_shown());
    cam->f_cam_restore();
    EXPECT_EQ(cam->camera_dist_current, 1.0f);
    EXPECT_EQ(cam->camera_dist_target, 3.3f);
}

TEST_F(CameraModesTest, ADatesPointerMovesTheLookTargetOnlyAfterAHeldPress) {
    cs_main::gui_state = "date";
    // The lock is written directly, without f_zoom_spot, so the avatar is not moved and the test
    // covers the pointer handling alone.
    cs_camera::camera_lock = 7;
    // Positions are counted from the middle of the screen: 0.75 of the width gives 0.75 - 0.5 =
    // 0.25, and half the height gives 0.
    mouse(engine::vec2(1920.0f * 0.75f, 1080.0f * 0.5f));
    hold("mouse 0");
    cam->f_mouse_rb();
    step_frames(1);
    EXPECT_FALSE(cam->cam_inv_target);  // still a tap
    // Long enough for the press to count as held, which is when the look target is created.
    step_seconds(0.25f);
    ASSERT_TRUE(cam->cam_inv_target);
    EXPECT_NEAR(cs_camera::mouse_pos_x, 0.25f, 1e-4f);
    EXPECT_NEAR(cs_camera::mouse_pos_y, 0.0f, 1e-4f);
    const auto& ct = cam_obj->transform();
    // The pointer's 0.25 moves the target along the camera's own right axis, and a fixed 0.1 is
    // taken off along its up axis, so even a centred pointer looks slightly down.
    const vec3 want = ct.position() + ct.right() * 0.25f - ct.up() * 0.1f;
    EXPECT_NEAR(glm::distance(cam->cam_inv_target->transform().position(), want), 0.0f, 1e-3f);

    release("mouse 0");
    step_frames(1);
    // Releasing removes the target object but leaves the two static positions, so code that reads
    // them still gets the place last pointed at.
    EXPECT_FALSE(cam->cam_inv_target);
    EXPECT_NEAR(cs_camera::mouse_pos_x, 0.25f, 1e-4f);  // the last place stays
}

TEST_F(CameraModesTest, AnItemPreviewTurnsByDragAndSpinsWhenObtained) {
    object& pivot = spawn(R"({"name": "preview"})");
    // The preview turns the object in action_details, so it has to be set before the mode begins.
    cs_main::action_details = engine::ref<object>(&pivot);
    cam->f_camera_lock(8, {});
    EXPECT_EQ(cs_camera::camera_lock, 8);
    EXPECT_TRUE(cam->blur);
    EXPECT_EQ(cs_camera::details_x_target, 180.0f);
    cs_main::gui_state = "obtain";
    step_frames(4);
    // The spin in the "obtain" state is half a degree per frame: four frames take 180 to 182.
    EXPECT_FLOAT_EQ(cs_camera::details_x_target, 182.0f);
    EXPECT_NEAR(pivot.transform().euler_angles().y, 182.0f, 1e-3f);
    const float yaw = cam->camera_x_current;
    hold("mouse 0");
    cam->f_mouse_rb();
    axis("Mouse X", 1.0f);
    step_frames(1);
    axis("Mouse X", 0.0f);
    release("mouse 0");
    // One frame with a drag of 1 moves the item from 182 to 174, against the direction of the
    // spin. The camera's yaw was saved before the drag to show that the mouse now turns the item
    // instead of the view.
    EXPECT_FLOAT_EQ(cs_camera::details_x_target, 174.0f);
    EXPECT_EQ(cam->camera_x_current, yaw);  // the camera itself does not turn
    // action_details is static and would otherwise keep referring to this test's object.
    cs_main::action_details.reset();
}

TEST_F(CameraModesTest, ScrollRaisesTheCloseInventoryView) {
    cam->f_camera_lock(1, {});
    ASSERT_EQ(cs_camera::camera_lock, 1);
    struct row {
        float dist, wheel, height;
    } rows[] = {
        {3.3f, 1.0f, 0.8f},   // not close: the height stays
        {1.2f, 0.2f, 0.9f},   // + 0.5 x the zoom input
        {1.2f, 10.0f, 1.5f},  // at most 1.5
        {1.2f, -10.0f, 0.1f},
    };
    for (const row& r : rows) {
        // Distance and height are both set anew for each row, so the result comes from this row's
        // wheel input alone.
        cam->camera_dist_target = r.dist;
        cam->target_height = 0.8f;
        axis("Mouse ScrollWheel", r.wheel);
        step_frames(1);
        EXPECT_NEAR(cam->target_height, r.height, 1e-5f) << r.dist << " " << r.wheel;
    }
    axis("Mouse ScrollWheel", 0.0f);
}

// The two views take their yaw differently: mode 14 adds 10 to the avatar's facing, 40 + 10 = 50,
// while mode 6 uses the stand's own yaw of 30 unchanged.
TEST_F(CameraModesTest, TheEndingAndTitleViewsSetTheirFraming) {
    player->transform().set_rotation(engine::euler(0.0f, 40.0f, 0.0f));
    cam->f_camera_lock(14, {});
    EXPECT_EQ(cs_camera::camera_lock, 14);
    EXPECT_FLOAT_EQ(cam->camera_x_target, 50.0f);
    EXPECT_FLOAT_EQ(cam->camera_y_target, 20.0f);
    EXPECT_EQ(cam->camera_dist_target, 2.2f);
    EXPECT_EQ(cam->target_height, 0.4f);

    object& stand = spot("obj_base", vec3(0.0f, 0.0f, 5.0f), 30.0f);
    cam->f_camera_lock(6, engine::ref<object>(&stand));
    EXPECT_EQ(cs_camera::camera_lock, 6);
    EXPECT_EQ(cam->camera_angled, 6);
    // Checked on the current value, not just the target, so this view begins at its distance of
    // 3.8 without easing towards it.
    EXPECT_EQ(cam->camera_dist_current, 3.8f);
    EXPECT_FLOAT_EQ(cam->camera_x_target, 30.0f);

    // Out of range: only the common steps.
    cam->cam3_rem = engine::ref<object>(&stand);
    // Mode 15 has no framing of its own. The lock stays at 6, but the remembered zone is cleared,
    // since that belongs to the steps run for any request.
    cam->f_camera_lock(15, {});
    EXPECT_EQ(cs_camera::camera_lock, 6);
    EXPECT_FALSE(cam->cam3_rem);
}

}  // namespace
}  // namespace game
