/*
 * Moves a picture and its text as mirror images about the centre: one x places the picture, its
 * negative the text. f_activate sets the start and the step; on_update then eases x to 0 and on
 * towards 1800, where it hides the object.
 */
#include "game/dialogue/cs_announce.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "game/dialogue/ui_bridge.h"

namespace game {

namespace {
constexpr float off_screen = 1800.0f;  // canvas units
// The easing covers a share of the remaining distance per frame, so x creeps up on 1800; passing
// 1790 ends the slide.
constexpr float gone = 1790.0f;
constexpr float ease_rate = 3.0f;  // per second
}  // namespace

void cs_announce::place(float x) {
    ui::set_anchored_position(gui_img.get(), {x, 0.0f});
    ui::set_anchored_position(gui_text.get(), {-x, 0.0f});
}

void cs_announce::f_activate(int k) {
    kind = k;
    if (k != 0) {
        prev_x = -off_screen;
        new_x = 0.0f;
        place(-off_screen);
        action_step = 1;
    } else {
        prev_x = new_x = 0.0f;
        place(0.0f);
        action_step = 0;
    }
}

void cs_announce::on_update() {
    if (action_step == 0) return;
    const float target = action_step == 1 ? 0.0f : off_screen;
    // Without the cap, a frame longer than a third of a second would overshoot the target.
    const float t = std::min(engine::time::delta() * ease_rate, 1.0f);
    const float x = prev_x + (target - prev_x) * t;
    place(x);
    prev_x = x;
    if (action_step == 1 && std::fabs(x) < 1.0f) {
        action_step = 2;
    } else if (action_step == 2 && std::fabs(x) > gone) {
        action_step = 0;
        owner().set_active(false);
    }
}

}  // namespace game
