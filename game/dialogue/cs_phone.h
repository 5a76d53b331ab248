#pragma once
// The in-game phone on "gui_phone": the home screen with clock, weekday and its buttons, and
// the photo camera. A shot freezes the phone camera's picture on the phone; saving it writes a
// 1280 x 720 PNG "tuzk_scr0<n>.png" and puts the photo item into the bag. The same camera
// renders the 640 x 320 preview that goes with each save slot.
#include <memory>
#include <string>
#include <string_view>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "game/dialogue/runtime_ptr.h"

namespace engine {
class camera;
class render_texture;
class texture;
}  // namespace engine

namespace game {

class cs_phone : public engine::component {
public:
    engine::ref<engine::object> gui_main;
    engine::ref<engine::object> camera_phone;
    engine::ref<engine::object> phone_blur, phone_rendertex, phone_screen, phone_frame,
        phone_overlay, pbtns;
    engine::ref<engine::object> pbtn_snap, pbtn_selfie, pbtn_delete, pbtn_zoom, pbtn_save;
    std::string spr_white, spr_screen;  // sprite paths
    int phone_cooldown = 0;             // 1 for half a second after the camera, a shot or a save
    runtime_ptr<engine::render_texture> render_tex;  // 854 x 480, while the camera view is open
    runtime_ptr<engine::texture> save_scr;           // 854 x 480, shown on the phone
    runtime_ptr<engine::texture> save_photo;         // 1280 x 720, waiting to be saved
    float rot_target = 0.0f;                         // degrees about the screen normal
    float rot_current = 0.0f;
    int phone_counter = 0;    // frames of fade-in left
    bool cam_update = false;  // the camera view is live

    static constexpr int shot_width = 854, shot_height = 480;
    static constexpr int photo_width = 1280, photo_height = 720;
    static constexpr int preview_width = 640, preview_height = 320;
    static constexpr int max_photos = 5;

    void on_update() override;

    void f_appear();
    void f_phone_reset();
    void f_camera_btn();
    void f_selfie();
    void f_change_zoom();
    void f_take_photo();
    void f_save_photo();
    void f_cam_resume();
    void f_pcamera_disable();
    void f_controls_btn();
    void f_updates_btn();
    void f_settings_btn();
    void f_quit_btn();
    // Writes the slot's preview; false (logged) when there is no camera or the file failed.
    bool f_save_preview(const std::string& preview_filename);

    engine::routine f_phone_cooldown();

    static std::string photo_file(int n);  // "tuzk_scr0<n>.png"
    // The zoom label's magnification for a field of view (30 gives 1, 10 gives 2).
    static float zoom_factor(float fov);

private:
    engine::camera* phone_camera() const;
    void open_panel(const std::string& id);
};

// One picture of what `cam` sees, `width` x `height` RGB, through a temporary render target
// that is released before returning. Null when the camera is missing.
std::shared_ptr<engine::texture> capture(engine::camera* cam, int width, int height);

}  // namespace game
