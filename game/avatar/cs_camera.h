#pragma once
// The third-person camera on the main camera. So far its mode switch, the fields other parts
// read and write, and a plain placement behind its target in the free and title modes; the
// orbit's input, easing and wall avoidance come with the camera's own work.
#include "game/core/call_log.h"
#include "engine/scene/component.h"

namespace game {

class cs_camera : public engine::component {
public:
    static inline int camera_lock = 0;  // 0 free orbit .. 14 ending
    static void reset_statics();

    void f_camera_lock(int mode, engine::ref<engine::object> target);
    void on_late_update() override;
    float camera_y_current = 12.0f;  // orbit pitch, degrees, positive looks down
    engine::ref<engine::object> camera_target;
    engine::ref<engine::object> cam3_rem;  // the room zone of lock 3

    // Life cycle, stat effects and interface states
    float current_height = 0.0f;
    float target_height = 0.0f;
    bool tilt_shift = false, blur = false, grayscale = false;  // image effects
    void f_set_ratio() { call_log::note("cs_camera.f_set_ratio"); }
    void f_zoom_disable() { call_log::note("cs_camera.f_zoom_disable"); }
    void f_default_height() { call_log::note("cs_camera.f_default_height"); }
    void f_player_unhide() { call_log::note("cs_camera.f_player_unhide"); }

    // Travel, nights and endings
    engine::ref<engine::object> camera_phone;  // the phone's camera object
    void f_cam_start() { call_log::note("cs_camera.f_cam_start"); }

    // Title and creation
    float camera_x_current = 0.0f;  // orbit yaw now, degrees
    float camera_x_target = 0.0f;   // orbit yaw it turns to, degrees

    // Panel buttons
    float camera_dist_target = 3.3f;      // orbit distance it eases to; above 2 is zoomed out
    float default_height = 1.4f;          // eye height of the avatar's usual view
    void f_cam_restore() { call_log::note("cs_camera.f_cam_restore"); }

    // Status pages, info box and event counters
    static inline float details_x_target = 0.0f;  // detail view yaw, degrees
    static inline float details_y_target = 0.0f;  // detail view pitch, degrees

    // Action button and interaction spots
    void f_zoom_simple(engine::ref<engine::object> target) {
        camera_target = target;
        call_log::note("cs_camera.f_zoom_simple");
    }
    void f_zoom_spot(engine::ref<engine::object> spot) {
        camera_target = spot;
        camera_lock = 7;
        call_log::note("cs_camera.f_zoom_spot");
    }
};

}  // namespace game
