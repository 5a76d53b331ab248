/*
 * Animates one icon from a spawn to its own removal. on_start mirrors and narrows it, picks its
 * sprite and two random phases, and stores a tenth of the width as the growth step. on_update then
 * turns it to the camera, widens, moves and fades it, scaled by frame time, while on_fixed_update
 * counts physics steps and destroys the owner when none are left. Both share counter, which also
 * decides when fading starts.
 */
#include "game/dialogue/cs_ico_alert.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/resource/resources.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_camera.h"

namespace game {

namespace {

constexpr float step_rate = 50.0f;  // per-frame motion keeps the pace of 50 steps a second
constexpr float fade_per_step = 0.02f;

struct drift {
    float sway;
    float rise;
};

drift drift_of(const std::string& kind) {
    if (kind == "heart") return {0.01f, 0.0025f};
    if (kind == "zzz") return {0.005f, 0.0025f};
    if (kind == "bubble") return {0.005f, 0.005f};
    if (kind == "chuu") return {0.005f, 0.0005f};
    return {0.01f, 0.005f};
}

}  // namespace

// On start, not on creation: the spawner sets the kind right after instantiating.
void cs_ico_alert::on_start() {
    engine::transform& t = transform();
    if (kind == "food" && item_id != "0") {
        const std::string path = "item/i" + item_id;
        engine::object* img = owner().find_child("alert_img");
        // Without a safe, existing picture alert_img stays empty, and on_update then leaves
        // item_alpha alone.
        if (img && engine::resources::is_safe_path(path) &&
            engine::resources::locate(path, {".png", ".jpg"})) {
            item_sprite = path;
            alert_img = engine::ref<engine::object>(img);
        }
    }
    engine::vec3 s = t.local_scale();
    if (kind != "food") s.x = -s.x;
    alpha = 1.0f;
    scale_x_step = s.x / 10.0f;
    s.x = scale_x_step;
    t.set_local_scale(s);
    if (kind == "heart" || kind == "zzz" || kind == "bubble" || kind == "chuu") {
        sprite = kind == "heart"    ? spr_heart
                 : kind == "zzz"    ? spr_zzz
                 : kind == "bubble" ? spr_bubble
                                    : spr_chuu;
        sin_offset = engine::random::range(0.0f, 5.0f);
        sin_offset2 = engine::random::range(0.0f, 5.0f);
    }
    started = engine::time::time();
}

void cs_ico_alert::on_fixed_update() {
    if (counter > 0)
        --counter;
    else
        world().destroy(&owner());
}

void cs_ico_alert::on_update() {
    engine::transform& t = transform();
    if (auto* cam = world().find_component<cs_camera>()) {
        const engine::vec3 to = cam->transform().position() - t.position();
        t.set_rotation(engine::look_rotation(to, engine::vec3(0.0f, 1.0f, 0.0f)));
    }
    const float k = engine::time::delta() * step_rate;
    engine::vec3 s = t.local_scale();
    // Mirrored kinds have a negative width and step, so the sizes are compared without their
    // signs.
    const bool full = std::fabs(s.x) >= 10.0f * std::fabs(scale_x_step);
    if (kind == "food") {
        if (!full) {
            s.x += scale_x_step * k;
            t.set_local_scale(s);
            return;
        }
        if (counter > 0) {
            t.set_position(t.position() + engine::vec3(0.0f, 0.01f * k, 0.0f));
            alpha -= fade_per_step * k;
            if (alert_img) item_alpha -= fade_per_step * k;
        }
        return;
    }
    s.x += scale_x_step * k;
    t.set_local_scale(s);
    const drift d = drift_of(kind);
    const float since = engine::time::time() - started;
    // The two random phases keep the sideways x and z swings out of step with each other.
    t.set_position(t.position() + engine::vec3(d.sway * std::sin(since + sin_offset), d.rise,
                                               d.sway * std::sin(since + sin_offset2)) *
                                      k);
    // The last 50 physics steps take off 50 x 0.02 = 1, so the icon is about invisible when it is
    // destroyed, given 50 steps a second.
    if (counter < 50) alpha -= fade_per_step * k;
}

}  // namespace game
