#pragma once
// The third-person camera on the main camera (persistent rig). It looks at a point above its
// target, keeps a distance, a yaw and a pitch that ease towards wanted values, turns and
// zooms by touch, mouse and scroll, keeps out of walls by a line test and a sphere test, and
// turns the view sideways by the offset of the current framing style. It also sets the
// viewports and the interface scaling for the aspect setting, and turns a short tap on the
// camera area into the use of the tool in hand.
//
// The mode in camera_lock decides what the camera looks at, from where, whether the player
// may turn it, whether it keeps out of walls and which sideways offset it uses; the modes'
// own per-frame steps run at their places in the pipeline (cs_camera_modes.cpp).
#include <string>

#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "game/avatar/camera_mode.h"

namespace game {

// On a room-camera zone (tag "tag_camera", a box trigger and a child "cam_pos" where the
// camera stands): along which world axes the zone camera may slide after the avatar.
class cs_cam_ctrl : public engine::component {
public:
    bool can_move_x = false;
    bool can_move_z = false;
};

class cs_camera : public engine::component {
public:
    // Shared state, reset with every new game.
    static inline int camera_lock = camera_mode::free;
    static inline float details_y_target = 0.0f;                 // detail view pitch, degrees
    static inline float details_x_target = 0.0f;                 // detail view yaw, degrees
    static inline bool mouse_rb_active = false;                  // the camera area is pressed
    static inline float mouse_pos_x = 0.0f, mouse_pos_y = 0.0f;  // date pointer, -0.5..0.5
    static void reset_statics();

    // The orbit: set-up, the frame, the aspect, tools and the camera area (cs_camera.cpp).
    engine::ref<engine::object> gui_main;     // the interface root; its canvas scaler is ours
    engine::ref<engine::object> gui_toolbar;  // shown again when a zoom ends
    engine::ref<engine::object> camera_target;
    engine::ref<engine::object> obj_player;  // found by name
    engine::ref<engine::object> obj_chara;   // set by the companion
    float lerp_time = 0.0f;                  // how long the offset yaw has been easing
    float camera_dist_current = 3.3f;
    float camera_dist_target = 3.3f;    // above 2 is zoomed out
    float camera_dist_remember = 3.3f;  // back to this after a temporary zoom or a pull-in
    int zoom_restore_counter = 0;       // frames before the distance may grow back
    engine::quat camera_rot = engine::identity_quat();  // last applied, offset included
    float camera_x_current = 0.0f;                      // yaw now, degrees
    float camera_x_target = 0.0f;
    float camera_y_target = 0.0f;  // pitch, degrees, positive looks down
    float camera_y_current = 0.0f;
    float camera_y_wgun = 0.0f;  // aiming pitch of the water gun
    float min_dist = 1.0f;
    float max_dist = 15.0f;
    float min_angle = -15.0f;
    float max_angle = 85.0f;
    float target_height = 1.5f;      // wanted height of the look point above the target
    float current_height = 1.5f;     // eases towards target_height
    float default_height = 1.5f;     // what suits the avatar's body and posture
    int mask_no_player = -139525;    // all but 2, 8, 13, 17: the sphere test
    int mask_no_camblock = -195333;  // all but 2, 8, 9, 11..15, 17: the line test
    bool ray_check = false;
    bool sphere_check = false;
    float inv_offset = 0.0f;  // sideways yaw offset applied now
    float inv_offset_target = 0.0f;
    float camera_offset_debug = 0.0f;  // the offset of framing style 7
    int camera_angled = 0;             // framing style 0..7
    bool mouse_click = false;          // within the tap window after a press
    engine::vec3 player_pos{0.0f};     // the look point
    bool tilt_shift = false, blur = false, grayscale = false;  // image effects

    void on_start() override;
    void on_late_update() override;
    void f_find_player();
    // After a scene load: links the new avatar and puts the camera behind it, keeping the
    // yaw and the distance it had.
    void f_cam_start();
    // Recomputes the look height for the avatar's posture after the next physics step.
    void f_default_height();
    engine::routine f_def_height();
    // Keeps the look point where it is when the target changes.
    void f_fix_camheight(engine::ref<engine::object> old_target,
                         engine::ref<engine::object> new_target);
    void f_set_ratio();
    // The aspect the framing offsets are measured against.
    static float aspect_used();
    void f_wgun_lock(int tool);
    void f_wgun_reset();
    // Press and release on the camera area: a release within 0.2 s uses the tool in hand.
    void f_mouse_rb();
    void f_mouse_up();
    engine::routine f_mouse_cooldown();
    // The point d units behind the look point along the view of rot.
    engine::vec3 orbit_point(const engine::quat& rot, float d) const;
    // Line test from the look point and sphere test at q; true when both are free. Stores
    // ray_check and sphere_check.
    bool point_clear(const engine::vec3& q, int sphere_mask);
    bool point_clear(const engine::vec3& q) { return point_clear(q, mask_no_player); }
    // The look input (yaw, pitch) and the zoom input of this frame.
    engine::vec2 look_input() const;
    float zoom_input() const;

    // The modes and the framing operations of talks, dates, close views and the phone
    // (cs_camera_modes.cpp).
    engine::ref<engine::object> cam3_rem;  // the room zone last entered
    engine::ref<engine::object> cam3_pos;  // its anchor
    float camera3_size_z = 0.0f, camera3_size_x = 0.0f;
    bool camera3_move_x = false, camera3_move_z = false;
    engine::ref<engine::object> cam_inv_target;
    int selfie_cooldown = 15;  // frames the selfie framing has held still, counted down
    engine::ref<engine::object> camera_phone;  // the phone's camera object

    // Switches the camera mode (a camera_mode code); an empty target is the avatar.
    void f_camera_lock(int mode, engine::ref<engine::object> target);
    // The zoom on a spot: frames a person or a spot for a talk or a date, places the avatar
    // (and for the ufo view the companion) and hides the avatar.
    void f_zoom_spot(engine::ref<engine::object> spot);
    // The fixed mode: a still view of the spot from one unit behind it, the avatar hidden.
    void f_zoom_simple(engine::ref<engine::object> spot);
    // The phone's photo view from the head ("selfie": the view in front of the avatar).
    void f_phone_zoom(const std::string& kind);
    // Back to the remembered distance; a camera nearer than 1 is pushed out by 1 at once.
    void f_cam_restore();
    // Ends a zoom: back on the avatar at its height and remembered distance, avatar shown.
    void f_zoom_disable();
    void f_player_hide();
    void f_player_unhide();
    // The wanted height for framing the companion.
    void f_default_chara_height();

private:
    // Steps of the orbit's frame.
    void drag_orbit(float x, float y);
    void smooth(float dt);
    void avoid_walls();
    void place_orbit(float dt);
    void apply_viewport(const engine::vec4& rect);

    // The mode switch, one step per mode.
    void lock_free();
    void lock_inventory_view(int mode, engine::object* target);  // and the stats pages
    void lock_conversation(engine::object* target);
    void lock_anchor_view(int mode, engine::object* zone);  // a room zone or a fixed spot
    void lock_close_up();
    void lock_kiss();
    void lock_title_stand(engine::ref<engine::object> target);
    void lock_item_details();
    void lock_water_slide(engine::ref<engine::object> target);
    void lock_cart_ride(engine::ref<engine::object> target);
    void lock_ending(engine::ref<engine::object> target);
    void place_kiss_target(bool each_frame);
    engine::object& make_look_target();
    void drop_look_target();

    // The modes' own per-frame steps, at their places in the frame.
    void mode_close_view_height(float zoom);
    void mode_details_turn(float x, float y);
    void mode_phone_turn(float x, float y, float zoom);
    void mode_follow_and_aim(float x, float y);
    void mode_date_pointer();
    void mode_own_placement();
    void mode_selfie_look();
    void mode_kiss_framing();
};

}  // namespace game
