/*
 * Runs the phone's screen, camera mode and photo taking, and renders the picture for a save
 * preview. Control follows cs_main::gui_state: f_phone_reset sets it to "phone", f_camera_btn to
 * "phone_zoom", f_selfie to "phone_selfie", and on_update and f_take_photo check it before doing
 * photo work. A shot is rendered twice through the phone camera, once into save_photo for the disk
 * and once into save_scr for the phone's display. cam_update is true while a new shot may be
 * taken; f_take_photo clears it and f_cam_resume sets it again. render_tex is created on entering
 * camera mode and released by f_pcamera_disable.
 */
#include "game/dialogue/cs_phone.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/core/time.h"
#include "engine/data/data_folder.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/cs_alerter.h"
#include "game/dialogue/cs_gui_btns.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_sfx.h"
#include "game/dialogue/ui_bridge.h"

namespace game {
namespace {

constexpr float home_fov = 30.0f;  // degrees

void paint(const engine::ref<engine::object>& o, engine::colour c) {
    if (auto* g = component_on<engine::graphic>(o)) g->colour = c;
}

void set_sprite(const engine::ref<engine::object>& o, const std::string& sprite) {
    if (auto* img = component_on<engine::image>(o)) img->sprite = sprite;
}

// The button's own label, or the first one among its children.
engine::object* first_label(engine::object* o) {
    // Null in gives null out. The search below is depth-first through all descendants, and it
    // returns the object that holds the text, not the text component.
    if (!o || o->get<engine::text>()) return o;
    for (engine::object* c : o->children())
        if (engine::object* t = first_label(c)) return t;
    return nullptr;
}

// The third-person camera on the main camera, which the photo views take over.
cs_camera* view_camera() {
    engine::camera* main = engine::camera::main();
    return main ? main->owner().get<cs_camera>() : nullptr;
}

std::shared_ptr<engine::render_texture> new_target(int width, int height) {
    using engine::render_texture_format;
    // Half-float colour is the fallback for devices that cannot render to argb32.
    const render_texture_format f =
        engine::render_texture::supports_format(render_texture_format::argb32)
            ? render_texture_format::argb32
            : render_texture_format::argb_half;
    auto rt = std::make_shared<engine::render_texture>(width, height, 24, f);
    rt->anti_aliasing = 4;
    return rt;
}

// Reads the whole of the target into an RGB picture of its size.
std::shared_ptr<engine::texture> read_target(engine::render_texture& rt) {
    auto pic = std::make_shared<engine::texture>(rt.width(), rt.height(),
                                                 engine::texture_format::rgb24, false);
    // read_pixels copies from the active render target, so rt must be made active first.
    // Afterwards the active target is set to none, not to whatever was active before.
    engine::render_texture::set_active(&rt);
    pic->read_pixels(engine::pixel_rect{0, 0, rt.width(), rt.height()}, 0, 0);
    pic->apply();
    engine::render_texture::set_active(nullptr);
    return pic;
}

// The bag's first empty cell takes the item; -1 when the bag is full.
int put_in_bag(const std::string& item) {
    auto& bag = cs_main::storage.inventory;
    // A cell holding the string "0" is empty. The returned index is the cell's position in the
    // inventory.
    const auto it = std::find(bag.begin(), bag.end(), "0");
    if (it == bag.end()) return -1;
    *it = item;
    return static_cast<int>(it - bag.begin());
}

}  // namespace

// Renders one frame of cam off screen at the given size and returns it as a texture, or null when
// there is no camera. The camera keeps its current pose and field of view.
std::shared_ptr<engine::texture> capture(engine::camera* cam, int width, int height) {
    if (!cam) return nullptr;
    const std::shared_ptr<engine::render_texture> before = cam->target_texture;
    auto rt = new_target(width, height);
    cam->target_texture = rt;
    cam->render();
    std::shared_ptr<engine::texture> pic = read_target(*rt);
    // The camera gets its earlier target back before rt is released, so it never points at a
    // released texture. Callers can therefore use this in the middle of camera mode.
    cam->target_texture = before;
    rt->release();
    return pic;
}

std::string cs_phone::photo_file(int n) { return "tuzk_scr0" + std::to_string(n) + ".png"; }

// Turns a field of view in degrees into the magnification on the zoom button, rounded to one
// decimal. At 30 degrees: 30 * 0.5 - 5 = 10, then (20 - 10) / 10 = 1. At 10 degrees the inner term
// is 0, giving 2.
float cs_phone::zoom_factor(float fov) {
    const float e = (20.0f - (fov * 0.5f - 5.0f)) / 10.0f;
    return std::nearbyint(e * 10.0f) / 10.0f;
}

engine::camera* cs_phone::phone_camera() const {
    return component_on<engine::camera>(camera_phone);
}

// Blocks f_take_photo for half a second. It is started on entering camera mode, after a shot and
// after a save, so one press cannot run straight on into another shot.
engine::routine cs_phone::f_phone_cooldown() {
    phone_cooldown = 1;
    co_await engine::wait_seconds{0.5f};
    phone_cooldown = 0;
}

// Brings the phone back to its upright home page from any mode: it pins the phone to the parent's
// top left corner, shows the page buttons, hides the photo buttons, frees the camera textures and
// undoes any zoom on the main camera.
void cs_phone::f_phone_reset() {
    if (auto* rt = owner().get<engine::rect_transform>()) {
        rt->anchor_min = rt->anchor_max = engine::vec2(0.0f, 1.0f);
        rt->anchored_position = engine::vec2(474.0f, -822.0f);
    }
    cs_main::gui_state = "phone";
    set_active(pbtns, true);
    for (auto* b : {&pbtn_delete, &pbtn_zoom, &pbtn_snap, &pbtn_selfie, &pbtn_save})
        set_active(*b, false);
    cs_main* m = cs_main::manager();
    if (m) m->f_weekday_update();
    if (cs_main::mobile && pbtns) set_active(pbtns->find_child("gui_pbtn_controls"), false);
    rot_target = 0.0f;
    if (m) set_active(m->gui_btns, false);
    f_pcamera_disable();
    set_active(phone_screen, true);
    set_sprite(phone_screen, spr_screen);
    paint(phone_screen, engine::colour::white);
    set_active(phone_blur, false);
    set_sprite(phone_overlay, spr_white);
    if (auto* g = component_on<engine::graphic>(phone_overlay)) g->set_alpha(0.0f);
    if (engine::camera* main = engine::camera::main()) main->field_of_view = home_fov;
}

void cs_phone::f_appear() {
    // The reset must come first, because it paints the screen opaque white; the clear colour set
    // below would otherwise be lost and there would be no fade-in.
    f_phone_reset();
    // Twenty frames at 0.05 alpha each in on_update take the phone from clear to opaque.
    phone_counter = 20;
    const engine::colour clear{1.0f, 1.0f, 1.0f, 0.0f};
    paint(phone_screen, clear);
    paint(phone_frame, clear);
    paint(phone_rendertex, clear);
}

void cs_phone::on_update() {
    if (phone_counter > 0) {
        --phone_counter;
        if (auto* screen = component_on<engine::graphic>(phone_screen)) {
            screen->set_alpha(screen->colour.a + 0.05f);
            // The frame and the picture copy the screen's whole colour, so the three fade in step.
            paint(phone_frame, screen->colour);
            paint(phone_rendertex, screen->colour);
        }
    }
    // Eases towards the target by a share of the remaining angle. The cap at 1 keeps a slow frame
    // from overshooting: a delta of 0.3 s would otherwise give a factor of 1.5.
    rot_current += (rot_target - rot_current) * std::min(engine::time::delta() * 5.0f, 1.0f);
    owner().transform().set_local_rotation(engine::euler(0.0f, 0.0f, rot_current));

    if (cs_main::gui_state != "phone_zoom" && cs_main::gui_state != "phone_selfie") return;
    if (phone_overlay && phone_overlay->active_self()) {
        if (auto* g = component_on<engine::graphic>(phone_overlay)) {
            // Fades the shutter flash, which f_take_photo starts at 0.8, by 0.05 a frame for about
            // 16 frames, then switches the overlay off.
            if (g->colour.a > 0.0f)
                g->set_alpha(g->colour.a - 0.05f);
            else
                phone_overlay->set_active(false);
        }
    }
    // The label is rebuilt from the main camera each frame, so f_change_zoom only has to change
    // the field of view.
    if (engine::camera* main = engine::camera::main())
        ui::set_text(first_label(pbtn_zoom.get()),
                     "zoom\nX " + engine::format_float(zoom_factor(main->field_of_view)));
}

// Enters camera mode with the phone centred and turning on its side. It is also the way back from
// selfie view, since f_selfie calls it.
void cs_phone::f_camera_btn() {
    if (auto* rt = owner().get<engine::rect_transform>()) {
        rt->anchor_min = rt->anchor_max = engine::vec2(0.5f, 0.5f);
        rt->anchored_position = engine::vec2(0.0f);
    }
    paint(pbtn_snap, engine::colour::white);
    if (auto* g = component_on<engine::graphic>(pbtn_selfie)) g->set_alpha(0.3f);
    set_active(pbtn_delete, false);
    set_active(pbtn_zoom, true);
    set_active(pbtn_snap, true);
    set_active(pbtn_selfie, true);
    set_active(pbtn_save, false);
    cs_main::gui_state = "phone_zoom";
    start_routine(f_phone_cooldown());
    rot_target = 90.0f;
    set_active(pbtns, false);
    if (cs_camera* view = view_camera()) view->f_phone_zoom("photo");

    // An existing target is kept when camera mode is re-entered from selfie view; a new one is
    // needed only after f_pcamera_disable has dropped it.
    if (!render_tex) render_tex = new_target(shot_width, shot_height);
    save_scr = std::make_shared<engine::texture>(shot_width, shot_height,
                                                 engine::texture_format::rgb24, false);
    engine::camera* cam = phone_camera();
    if (cam)
        if (engine::camera* main = engine::camera::main())
            cam->owner().transform().set_rotation(main->owner().transform().rotation());
    if (cs_chara::behavior == "ufo") cs_chara::behavior = "follow";
    if (cam) cam->target_texture = render_tex.shared();
    set_active(phone_rendertex, false);
    set_active(phone_screen, false);
    set_active(phone_blur, true);
    cam_update = true;
}

void cs_phone::f_selfie() {
    // The button works as a toggle: pressed in "phone_selfie", or in any state but "phone_zoom",
    // it goes to the forward view instead.
    if (cs_main::gui_state != "phone_zoom") {
        f_camera_btn();
        return;
    }
    if (cs_main* m = cs_main::manager(); m && m->f_player_space_forward()) {
        cs_message::f_gui_message("poslock");
        return;
    }
    paint(pbtn_selfie, engine::colour::white);
    paint(pbtn_snap, engine::colour::white);
    cs_main::gui_state = "phone_selfie";
    if (cs_camera* view = view_camera()) view->f_phone_zoom("selfie");
}

void cs_phone::f_change_zoom() {
    // Switches between two steps with 20 as the divide: 30 becomes 10, and 10 becomes 30.
    if (engine::camera* main = engine::camera::main())
        main->field_of_view = main->field_of_view < 20.0f ? 30.0f : 10.0f;
}

void cs_phone::f_take_photo() {
    // cam_update is false while a frozen shot is waiting, so a second shot cannot replace it
    // before f_cam_resume runs.
    if (phone_cooldown != 0 || !cam_update) return;
    if (cs_main::gui_state != "phone_zoom" && cs_main::gui_state != "phone_selfie") return;
    start_routine(f_phone_cooldown());
    set_active(phone_overlay, true);
    set_sprite(phone_overlay, spr_white);
    if (auto* g = component_on<engine::graphic>(phone_overlay)) g->set_alpha(0.8f);

    engine::camera* cam = phone_camera();
    // The phone camera takes a narrower view than the main one: 30 degrees becomes 24, and 10
    // becomes 8.
    if (cam)
        if (engine::camera* main = engine::camera::main())
            cam->field_of_view = main->field_of_view / 1.25f;
    // Without a phone camera this is null, and f_save_photo then returns at once.
    save_photo = capture(cam, photo_width, photo_height);
    if (cam && render_tex) {
        cam->target_texture = render_tex.shared();
        cam->render();
        save_scr = read_target(*render_tex);
    }
    // The frozen shot shows on the phone until it is saved or thrown away.
    if (engine::object* shown = phone_rendertex.get())
        if (auto* raw = shown->get<engine::raw_image>()) raw->runtime_texture = save_scr.shared();
    set_active(phone_rendertex, true);
    cs_sfx::f_gui_sfx("sfx_camera");

    cam_update = false;
    set_active(pbtn_snap, false);
    set_active(pbtn_selfie, false);
    set_active(pbtn_save, true);
    set_active(pbtn_delete, true);
    set_active(pbtn_zoom, false);
}

// Stores the waiting shot as a numbered file and a bag item. Every check and the disk write come
// before the bag and the photo list change, so a failure leaves both as they were and keeps
// save_photo for another try.
void cs_phone::f_save_photo() {
    if (!save_photo) return;
    // Takes the lowest number not in use, so gaps are filled: with "1" and "3" taken, n is 2, the
    // item is "90900/0/2" and the file "tuzk_scr02.png".
    int n = 1;
    auto& photos = cs_main::player.photo;
    while (std::find(photos.begin(), photos.end(), std::to_string(n)) != photos.end()) ++n;
    if (n > max_photos) {
        cs_message::f_gui_message("photofull");
        return;
    }
    const std::string item = "90900/0/" + std::to_string(n);
    auto& bag = cs_main::storage.inventory;
    if (std::find(bag.begin(), bag.end(), "0") == bag.end()) {
        cs_message::f_gui_message("invfull");
        return;
    }
    // The photo counts only once its picture is on disk.
    const std::vector<std::uint8_t> png = save_photo->encode_png();
    if (png.empty() || !engine::data_folder::write_bytes(photo_file(n), png)) {
        engine::log::error("phone: could not write ", photo_file(n));
        return;
    }
    // The index can be ignored, as an empty cell was found above.
    put_in_bag(item);
    photos.push_back(std::to_string(n));

    if (engine::camera* cam = phone_camera()) cam->target_texture = render_tex.shared();
    f_cam_resume();
    start_routine(f_phone_cooldown());
    if (cs_alerter* alerter = cs_alerter::instance()) alerter->f_alert("90900", "item");
}

// Returns from the frozen shot to live view and drops save_photo. gui_state is untouched, so a
// selfie session stays in selfie view.
void cs_phone::f_cam_resume() {
    cam_update = true;
    save_photo.reset();
    set_active(pbtn_delete, false);
    set_active(pbtn_zoom, true);
    set_active(pbtn_snap, true);
    set_active(pbtn_selfie, true);
    set_active(pbtn_save, false);
    set_active(phone_rendertex, false);
    set_active(phone_screen, false);
}

void cs_phone::f_pcamera_disable() {
    cam_update = false;
    set_active(phone_rendertex, false);
    // The camera lets go of render_tex before the texture is released below.
    if (engine::camera* cam = phone_camera()) cam->target_texture.reset();
    set_active(camera_phone, false);
    if (render_tex) render_tex->release();
    render_tex.reset();
    save_scr.reset();
}

// Hands the screen over to the panel named by id. All panels opened here share the
// "phone_settings" state, whichever id is passed.
void cs_phone::open_panel(const std::string& id) {
    cs_main::gui_state = "phone_settings";
    set_active(pbtns, false);
    if (cs_main* m = cs_main::manager())
        if (auto* btns = component_on<cs_gui_btns>(m->gui_btns)) btns->f_activate(id);
}

void cs_phone::f_controls_btn() { open_panel("gui_controls"); }
void cs_phone::f_updates_btn() { open_panel("pc_screen"); }
void cs_phone::f_settings_btn() { open_panel("phone_settings"); }

void cs_phone::f_quit_btn() {
    cs_main::req_action = "quitreq";
    cs_message::f_gui_req("quitreq", 2);
}

// Writes a preview picture from the phone camera's current view. Returns false when the camera is
// missing, the picture cannot be encoded or the write fails; each case is only logged as a
// warning.
bool cs_phone::f_save_preview(const std::string& preview_filename) {
    engine::camera* cam = phone_camera();
    if (!cam) {
        engine::log::warn("phone: no phone camera for the save preview");
        return false;
    }
    const std::shared_ptr<engine::texture> pic = capture(cam, preview_width, preview_height);
    const std::vector<std::uint8_t> png = pic ? pic->encode_png() : std::vector<std::uint8_t>{};
    if (png.empty() || !engine::data_folder::write_bytes(preview_filename, png)) {
        engine::log::warn("phone: could not write ", preview_filename);
        return false;
    }
    return true;
}

}  // namespace game
