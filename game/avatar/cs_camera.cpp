#include "game/avatar/cs_camera.h"

#include "engine/core/statics.h"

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
    camera_lock = mode;
    camera_target = target;
    if (mode == 3) cam3_rem = target;
}

}  // namespace game
