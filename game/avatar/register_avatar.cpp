/*
 * Enters three types, the avatar's body, the camera and the camera control, in the engine's type
 * registry, pairing each string with a pointer to a C++ member. The add calls come first, and the
 * extend calls after them attach further members to the body and the camera by repeating the type
 * and string used with add. No object is constructed and none of the listed methods is called: the
 * function only describes members to the registry passed in by reference.
 */
#include "game/registry.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_fields.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"

namespace game {

// The content names of the avatar's body and the camera.
void register_avatar(engine::type_registry& r) {
    // The string and the member pointer are separate facts. Renaming the C++ member breaks the
    // build here until the pointer follows, while the string can stay as it is, so content that
    // uses the name is not disturbed. A mistyped string still compiles.
    r.add<cs_body>("cs_body")
        .field("obj_h_dummy", &cs_body::obj_h_dummy)
        .field("target_bench", &cs_body::target_bench)
        .field("audio_src", &cs_body::audio_src)
        .field("chest_bone", &cs_body::chest_bone)
        .field("pf_ico_alert", &cs_body::pf_ico_alert)
        .field("anim_ctrl", &cs_body::anim_ctrl)
        .field("anim_ctrl1", &cs_body::anim_ctrl1)
        .field("audio_fsteps", &cs_body::audio_fsteps)
        .field("player_mask", &cs_body::player_mask)
        .method("f_run", &cs_body::f_run)
        .method("f_rb_reset", &cs_body::f_rb_reset)
        .method("f_capsule_reset", &cs_body::f_capsule_reset)
        .method("f_enable_kinematic", &cs_body::f_enable_kinematic)
        .method("f_disable_kinematic", &cs_body::f_disable_kinematic);
    // Several of these members come as current and target pairs with close names. Where two share
    // a type, crossing their pointers would still compile, so check each string against the
    // pointer beside it when changing the list.
    r.add<cs_camera>("cs_camera")
        .field("gui_main", &cs_camera::gui_main)
        .field("gui_toolbar", &cs_camera::gui_toolbar)
        .field("camera_target", &cs_camera::camera_target)
        .field("camera_dist_current", &cs_camera::camera_dist_current)
        .field("camera_dist_target", &cs_camera::camera_dist_target)
        .field("camera_dist_remember", &cs_camera::camera_dist_remember)
        .field("camera_x_current", &cs_camera::camera_x_current)
        .field("camera_x_target", &cs_camera::camera_x_target)
        .field("camera_y_target", &cs_camera::camera_y_target)
        .field("camera_y_current", &cs_camera::camera_y_current)
        .field("min_dist", &cs_camera::min_dist)
        .field("max_dist", &cs_camera::max_dist)
        .field("min_angle", &cs_camera::min_angle)
        .field("max_angle", &cs_camera::max_angle)
        .field("target_height", &cs_camera::target_height)
        .field("current_height", &cs_camera::current_height)
        .field("default_height", &cs_camera::default_height)
        .field("mask_no_player", &cs_camera::mask_no_player)
        .field("mask_no_camblock", &cs_camera::mask_no_camblock)
        .field("camera_offset_debug", &cs_camera::camera_offset_debug)
        .field("camera_angled", &cs_camera::camera_angled)
        .method("f_mouse_rb", &cs_camera::f_mouse_rb)
        .method("f_mouse_up", &cs_camera::f_mouse_up)
        .method("f_set_ratio", &cs_camera::f_set_ratio)
        .method("f_cam_start", &cs_camera::f_cam_start)
        .method("f_default_height", &cs_camera::f_default_height)
        .method("f_wgun_lock", &cs_camera::f_wgun_lock)
        .method("f_wgun_reset", &cs_camera::f_wgun_reset)
        .method("f_phone_zoom", &cs_camera::f_phone_zoom)
        .method("f_cam_restore", &cs_camera::f_cam_restore)
        .method("f_zoom_disable", &cs_camera::f_zoom_disable)
        .method("f_player_hide", &cs_camera::f_player_hide)
        .method("f_player_unhide", &cs_camera::f_player_unhide)
        .method("f_default_chara_height", &cs_camera::f_default_chara_height);
    // Only two fields are entered for this type and no methods, so nothing in this list makes its
    // functions reachable by name.
    r.add<cs_cam_ctrl>("cs_cam_ctrl")
        .field("can_move_x", &cs_cam_ctrl::can_move_x)
        .field("can_move_z", &cs_cam_ctrl::can_move_z);
    // Adds to the camera entry made above, so both the type and the string have to match that add
    // call.
    r.extend<cs_camera>("cs_camera").field("camera_phone", &cs_camera::camera_phone);
    r.extend<cs_body>("cs_body").field("head_bone", &cs_body::head_bone);
    // Continues the body entry with its posture methods; the calls chain on what extend returns,
    // as they do after add.
    r.extend<cs_body>("cs_body")
        .method("f_begin_sleep", &cs_body::f_begin_sleep)
        .method("f_ground_down", &cs_body::f_ground_down)
        .method("f_ground_up", &cs_body::f_ground_up)
        .method("f_crawl_down", &cs_body::f_crawl_down)
        .method("f_crawl_up", &cs_body::f_crawl_up)
        .method("f_catch", &cs_body::f_catch);
}

}  // namespace game
