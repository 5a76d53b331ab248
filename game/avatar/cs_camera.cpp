#include "game/avatar/cs_camera.h"

#include "engine/core/math.h"
#include "engine/core/statics.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_clothes.h"

namespace game {

void cs_camera::reset_statics() {
    camera_lock = 0;
    details_x_target = 0.0f;
    details_y_target = 0.0f;
}

namespace {
const bool registered = engine::statics::on_reset(&cs_camera::reset_statics);
}

void cs_camera::f_camera_lock(int mode, engine::ref<engine::object> target) {
    if (mode < 0 || mode > 14) return;
    camera_lock = mode;
    camera_target = target;
    if (mode == 3) cam3_rem = target;
    // The inventory and status views open once the camera has its view. Until the camera
    // searches for a clear one, every view counts as clear.
    cs_main* m = cs_main::manager();
    if (!m || (mode != 1 && mode != 11)) return;
    engine::object* chara = m->obj_chara.get();
    const bool on_her = chara && target.get() == chara;
    if (mode == 1) {
        m->f_inv_success(on_her ? "inv_chara" : "inv_player");
        return;
    }
    const auto* clothes = m->obj_player ? m->obj_player->get<cs_clothes>() : nullptr;
    const bool on_pillow = clothes && clothes->obj_hold && target.get() == clothes->obj_hold.get();
    if (on_pillow) call_log::note("cs_main.f_pillow_stats");
    m->f_stats_success(on_her ? "stats_chara" : on_pillow ? "stats_pillow" : "stats_player");
}

void cs_camera::on_late_update() {
    // Free play looks at the avatar, the title at its stand; every other mode's owner places
    // the camera itself, and so does the loader while it travels or runs the night.
    if (camera_lock != 0 && camera_lock != 6) return;
    if (!cs_loader::load_kind.empty()) return;
    engine::object* target = camera_target.get();
    if (!target && camera_lock == 0) target = world().find("obj_player");
    if (!target) return;
    constexpr float look_height = 1.2f;  // above the target's feet
    engine::vec3 look = target->transform().position();
    look.y += target_height > 0.0f ? target_height : look_height;
    const engine::quat rot = engine::euler(camera_y_current, camera_x_current, 0.0f);
    transform().set_position(look + rot * engine::vec3(0.0f, 0.0f, -camera_dist_target));
    transform().set_rotation(rot);
}

}  // namespace game
