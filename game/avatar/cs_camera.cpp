#include "game/avatar/cs_camera.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "game/avatar/camera_mode.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/core/cs_settings.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"

namespace game {

void cs_camera::reset_statics() {
    camera_lock = camera_mode::free;
    details_x_target = 0.0f;
    details_y_target = 0.0f;
    mouse_rb_active = false;
    mouse_pos_x = 0.0f;
    mouse_pos_y = 0.0f;
}

namespace {
const bool registered = engine::statics::on_reset(&cs_camera::reset_statics);

constexpr float wide_ratio = 16.0f / 9.0f;
constexpr float tap_window = 0.2f;       // seconds a press may last and still use the tool
constexpr float sphere_radius = 0.2f;    // room the camera needs around itself
constexpr int mask_inventory = -9984;    // the inventory view keeps clear of characters only
constexpr float drag_pull_step = 0.1f;   // pull-in while dragging against a wall
constexpr float avoid_step = 0.25f;      // pull-in and push-out of the wall avoidance
constexpr float grow_back_step = 0.25f;  // growing back after a pull-in
constexpr int pull_in_hold = 20;         // frames before growing back

bool phone_view() {
    return cs_main::gui_state == "phone_zoom" || cs_main::gui_state == "phone_selfie";
}

float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

engine::quat view(float pitch, float yaw) { return engine::euler(pitch, yaw, 0.0f); }

float sensitivity() { return cs_settings::applied_sensitivity(cs_main::sett.sensitivity); }

engine::object* root_of_manager() {
    if (engine::object* o = cs_main::gui_ref.get()) return o;
    cs_main* m = cs_main::manager();
    return m ? &m->owner() : nullptr;
}
}  // namespace

void cs_camera::on_start() { f_find_player(); }

void cs_camera::f_find_player() {
    if (!obj_player) obj_player = engine::ref<engine::object>(world().find("obj_player"));
}

engine::vec3 cs_camera::orbit_point(const engine::quat& rot, float d) const {
    return player_pos + rot * engine::vec3(0.0f, 0.0f, -d);
}

bool cs_camera::point_clear(const engine::vec3& q, int sphere_mask) {
    auto& physics = world().system<engine::physics_world>();
    ray_check = physics.linecast(player_pos, q, mask_no_camblock, engine::query_triggers::ignore);
    sphere_check =
        physics.check_sphere(q, sphere_radius, sphere_mask, engine::query_triggers::ignore);
    return !ray_check && !sphere_check;
}

void cs_camera::f_cam_start() {
    f_find_player();
    engine::object* player = obj_player.get();
    if (!player) return;
    camera_y_target = camera_y_current = 5.0f;
    camera_target = obj_player;
    target_height = current_height = default_height;
    player_pos = player->transform().position() + engine::vec3(0.0f, current_height, 0.0f);
    transform().set_position(orbit_point(camera_rot, camera_dist_current));
    transform().set_rotation(camera_rot);
    start_routine(f_def_height());
}

void cs_camera::f_default_height() { start_routine(f_def_height()); }

engine::routine cs_camera::f_def_height() {
    co_await engine::next_fixed_step();
    const std::string& state = cs_main::gui_state;
    if (state == "hair_player" || state == "exit") co_return;
    engine::object* player = obj_player.get();
    if (!player || !player->active_in_hierarchy()) co_return;
    const auto* body = player->get<cs_body>();
    const auto* looks = player->get_in_children<cs_customize>(true);
    const float bscale = looks ? looks->bscale : 0.0f;
    const int pose = cs_body::sit_state;
    // Without a head bone the postures measured from the head keep the height they had.
    const engine::object* head = body ? body->head_bone.get() : nullptr;
    const float head_drop =
        head ? std::fabs(player->transform().position().y - head->transform().position().y)
             : default_height;
    if (state == "stats_player")
        default_height = pose != posture::standing ? head_drop : 1.25f - bscale;
    else if (state == "phone_selfie")
        default_height = head_drop + 0.05f;
    else if (pose == posture::standing)
        default_height = 1.5f - bscale;
    else if (pose == posture::swimming)
        default_height = 1.5f - bscale + 0.05f;
    else if (pose == posture::in_bed)
        default_height = head ? head_drop + 0.2f : default_height;
    else
        default_height = head_drop;
    target_height = default_height;
}

void cs_camera::f_fix_camheight(engine::ref<engine::object> old_target,
                                engine::ref<engine::object> new_target) {
    const engine::object* from = old_target.get();
    const engine::object* to = new_target.get();
    if (!from || !to) return;
    current_height += from->transform().position().y - to->transform().position().y;
}

float cs_camera::aspect_used() {
    const int aratio = cs_main::sett.aratio;
    if (aratio == 1) return wide_ratio;
    if (aratio == 2) return 2.0f;
    const engine::vec2 screen = engine::input::screen_size();
    return screen.y > 0.0f ? screen.x / screen.y : wide_ratio;
}

void cs_camera::f_set_ratio() {
    const int aratio = cs_main::sett.aratio;
    const engine::vec2 screen = engine::input::screen_size();
    const float s = screen.y > 0.0f ? screen.x / screen.y : wide_ratio;
    float w = s;
    if (aratio == 2)
        w = 2.0f;
    else if (aratio != 0)
        w = wide_ratio;
    engine::object* root = gui_main ? gui_main.get() : root_of_manager();
    if (auto* scaler = engine::component_on<engine::canvas_scaler>(root)) {
        scaler->reference_resolution = engine::vec2(1920.0f, 1080.0f);
        if (aratio != 0 && s < w) scaler->reference_resolution.y = 1080.0f * w / s;
        scaler->match_width_or_height = w >= wide_ratio ? 1.0f : 0.0f;
    }
    const float k = s / w;
    if (k > 1.0f)
        apply_viewport(engine::vec4((1.0f - 1.0f / k) / 2.0f, 0.0f, 1.0f / k, 1.0f));
    else
        apply_viewport(engine::vec4(0.0f, (1.0f - k) / 2.0f, 1.0f, k));
}

void cs_camera::apply_viewport(const engine::vec4& rect) {
    if (auto* cam = owner().get<engine::camera>()) cam->rect = rect;
    for (const char* child : {"camera_gui", "camera_overlay"})
        if (engine::object* o = owner().find_child(child))
            if (auto* cam = o->get<engine::camera>()) cam->rect = rect;
}

void cs_camera::f_wgun_lock(int tool) {
    camera_y_wgun = 0.0f;
    if (tool == 2) {
        max_angle = 30.0f;
        max_dist = 3.0f;
        camera_angled = 5;
    }
    camera_dist_target = clampf(camera_dist_target, min_dist, max_dist);
    camera_y_target = clampf(camera_y_target, min_angle, max_angle);
}

void cs_camera::f_wgun_reset() {
    max_angle = 85.0f;
    camera_y_wgun = 0.0f;
    max_dist = 15.0f;
    if (camera_angled == 5) camera_angled = 0;
}

void cs_camera::f_mouse_rb() {
    mouse_rb_active = true;
    if (mouse_click) return;
    mouse_click = true;
    start_routine(f_mouse_cooldown());
}

engine::routine cs_camera::f_mouse_cooldown() {
    co_await engine::wait_seconds(tap_window);
    mouse_click = false;
}

void cs_camera::f_mouse_up() {
    engine::object* player = obj_player.get();
    if (!player || !mouse_click) return;
    auto* body = player->get<cs_body>();
    if (!body) return;
    switch (cs_body::wgun) {
        case 2:
            body->f_wgun_use();
            break;
        case 3:
            start_routine(body->f_tennis_use());
            break;
        case 4:
            start_routine(body->f_broom_use());
            break;
        case 5:
            start_routine(body->f_wcan_use());
            break;
        default:
            break;
    }
}

engine::vec2 cs_camera::look_input() const {
    const float sens = sensitivity();
    const auto& touches = engine::input::touches();
    if (touches.empty())
        return engine::vec2(engine::input::axis("Mouse X"), engine::input::axis("Mouse Y")) * sens;
    const std::string& state = cs_main::gui_state;
    const bool panel_open = state != "none" && state != "nogui" && state != "message";
    const float edge = engine::input::screen_size().x / 2.5f;
    engine::vec2 look(0.0f);
    for (const auto& t : touches)
        if (panel_open || t.position.x > edge) look = t.delta / 20.0f * sens;
    return look;
}

float cs_camera::zoom_input() const {
    float v = engine::input::axis("Mouse ScrollWheel");
    if (const float h = engine::input::axis("Mouse ScrollH"); h != 0.0f) v = h;
    if (engine::input::touch_count() > 0) v /= 20.0f;
    return v + v / 1.5f * static_cast<float>(cs_main::sett.scroll);
}

void cs_camera::on_late_update() {
    if (zoom_restore_counter > 0) --zoom_restore_counter;
    if (!engine::input::key("mouse 1") && !engine::input::key("mouse 0")) mouse_rb_active = false;
    f_find_player();
    if (!obj_player) return;
    // The loader places the camera itself while it travels or runs the night.
    if (!cs_loader::load_kind.empty()) return;

    const engine::vec2 look = look_input();
    // A target that is gone leaves the camera on the avatar.
    const engine::object* target = camera_target ? camera_target.get() : obj_player.get();
    if (target)
        player_pos = target->transform().position() + engine::vec3(0.0f, current_height, 0.0f);

    const float zoom = zoom_input();
    if (zoom != 0.0f && camera_lock == camera_mode::free) {
        const float d = clampf(camera_dist_target - 2.0f * zoom, min_dist, max_dist);
        if (point_clear(orbit_point(camera_rot, d))) camera_dist_target = camera_dist_remember = d;
    }
    if (camera_lock == camera_mode::inventory || camera_lock == camera_mode::title_stand)
        mode_close_view_height(zoom);

    if (cs_main::action_details)
        mode_details_turn(look.x, look.y);
    else if (phone_view())
        mode_phone_turn(look.x, look.y, zoom);
    else if (mouse_rb_active && camera_lock == camera_mode::free &&
             (look.x != 0.0f || look.y != 0.0f))
        drag_orbit(look.x, look.y);
    else
        mode_follow_and_aim(look.x, look.y);

    const float dt = engine::time::delta();
    smooth(dt);
    const bool keeps_clear =
        camera_lock == camera_mode::free || camera_lock == camera_mode::inventory ||
        camera_lock == camera_mode::conversation || camera_lock == camera_mode::close_up;
    if (keeps_clear && !phone_view()) avoid_walls();
    if (cs_main::gui_state == "date") mode_date_pointer();

    const bool placed_by_mode = camera_lock == camera_mode::room ||
                                camera_lock == camera_mode::fixed ||
                                camera_lock == camera_mode::cart_ride;
    if (placed_by_mode && !phone_view()) {
        mode_own_placement();
    } else {
        mode_selfie_look();
        place_orbit(dt);
    }
    if (camera_lock == camera_mode::kiss) mode_kiss_framing();
}

void cs_camera::drag_orbit(float x, float y) {
    const float yaw = camera_x_target + 5.0f * x;
    const float pitch = clampf(camera_y_target - 3.0f * y, min_angle, max_angle);
    const engine::quat rot = view(pitch, yaw);
    bool clear = point_clear(orbit_point(rot, camera_dist_current));
    if (clear) {
        camera_x_target = yaw;
        camera_y_target = camera_y_wgun = pitch;
    } else {
        // Against a wall the view keeps its angles and comes in until it is clear.
        float d = camera_dist_target;
        for (;;) {
            if (d <= min_dist) {
                if (!clear) return;
                break;
            }
            if (clear) break;
            d = clampf(d - drag_pull_step, min_dist, max_dist);
            clear = point_clear(orbit_point(rot, d));
        }
        zoom_restore_counter = pull_in_hold;
        camera_dist_target = d;
    }
    if (!sphere_check && camera_dist_target < camera_dist_remember && zoom_restore_counter == 0 &&
        camera_dist_remember <= max_dist) {
        const float d = std::fmin(camera_dist_target + grow_back_step, camera_dist_remember);
        if (point_clear(orbit_point(rot, d))) camera_dist_target = d;
    }
}

void cs_camera::smooth(float dt) {
    float h = std::fabs(current_height - target_height);
    if (h < 0.01f) h = 0.0f;
    const float step = h / 10.0f * dt * 50.0f;
    if (current_height < target_height) current_height += step;
    if (current_height > target_height) current_height -= step;
    camera_dist_current = engine::lerp(camera_dist_current, camera_dist_target, dt * 10.0f);
    camera_x_current = engine::lerp_angle(camera_x_current, camera_x_target, dt * 7.0f);
    camera_y_current = engine::lerp_angle(camera_y_current, camera_y_target, dt * 5.0f);
}

void cs_camera::avoid_walls() {
    const int mask = camera_lock == camera_mode::inventory ? mask_inventory : mask_no_player;
    if (point_clear(orbit_point(view(camera_y_current, camera_x_current), camera_dist_current),
                    mask))
        return;
    bool clear = false;
    auto try_at = [&](const engine::quat& rot, float d) {
        clear = point_clear(orbit_point(rot, d), mask);
    };

    // Turn the smallest way that gives a clear view, alternating sides, the positive first.
    const float x0 = camera_x_current;
    float offset = 0.0f;
    for (;;) {
        offset += 0.05f;
        if (!(offset < 50.0f)) break;
        for (const float o : {offset, -offset}) {
            camera_x_current = camera_x_target = x0 + o;
            camera_rot = view(camera_y_current, camera_x_current);
            try_at(camera_rot, camera_dist_current);
            if (clear) return;
        }
    }
    while (!clear && camera_dist_current > min_dist) {
        camera_dist_current = camera_dist_target =
            clampf(camera_dist_current - avoid_step, min_dist, max_dist);
        try_at(camera_rot, camera_dist_current);
    }
    while (!clear && camera_dist_current < max_dist) {
        camera_dist_current = camera_dist_target =
            clampf(camera_dist_current + avoid_step, min_dist, max_dist);
        try_at(camera_rot, camera_dist_current);
    }
    if (clear) return;
    const engine::quat level = view(0.0f, camera_x_current);
    try_at(level, camera_dist_current);
    if (clear) {
        camera_y_target = camera_y_current = 30.0f;
        camera_rot = level;
        return;
    }
    // Boxed in: a steep view from a fixed yaw.
    camera_x_current = camera_x_target = 0.0f;
    camera_y_target = camera_y_current = 60.0f;
    camera_dist_current = camera_dist_target = min_dist + 1.0f;
}

void cs_camera::place_orbit(float dt) {
    float e = wide_ratio - aspect_used();
    e = e < 0.0f ? e * 14.0f : e * 7.0f;
    switch (camera_angled) {
        case 1:
            inv_offset_target = -11.0f;
            break;
        case 2:
            inv_offset_target = e - 13.0f;
            break;
        case 3:
            inv_offset_target = e - 20.0f;
            break;
        case 4:
            inv_offset_target = -9.0f;
            break;
        case 5:
            inv_offset_target = e * 0.5f - 12.0f;
            break;
        case 6:
            inv_offset_target = -8.0f;
            break;
        case 7:
            inv_offset_target = camera_offset_debug;
            break;
        default:
            inv_offset_target = 0.0f;
            break;
    }
    if (std::fabs(inv_offset_target - inv_offset) > 0.01f) {
        lerp_time += dt;
        inv_offset = engine::lerp(inv_offset, inv_offset_target, lerp_time);
    } else {
        lerp_time = 0.0f;
        inv_offset = inv_offset_target;
    }
    const engine::vec3 p =
        orbit_point(view(camera_y_current, camera_x_current), camera_dist_current);
    camera_rot = view(camera_y_current, camera_x_current + inv_offset);
    transform().set_rotation(camera_rot);
    transform().set_position(p);
}

}  // namespace game
