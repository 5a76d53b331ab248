/*
 * Runs a ride of one full turn with six bobbing horses and its own music. f_activate starts it,
 * and on_fixed_update then advances rotation, bobbing, music and camera together until 360
 * degrees, where it reports the score and brings the earlier music back. step is both the running
 * flag and the bobbing direction: 0 idle, 1 rising, 2 falling.
 */
#include "game/world/cs_mgr.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "game/avatar/cs_camera.h"
#include "game/core/cs_main.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/cs_sfx.h"

namespace game {

namespace {
constexpr float turn_step = 0.2f;    // degrees per physics step
constexpr float slow_step = 0.1f;    // over the last ten degrees
constexpr float slow_from = 350.0f;  // degrees
constexpr float bob_step = 0.002f;
constexpr float bob_limit = 0.15f;
constexpr float music_in_until = 100.0f;  // degrees
constexpr float music_step = 0.01f;
constexpr int ride_score = 2;
}  // namespace

void cs_mgr::on_awake() {
    rot_y = 0.0f;
    step = 0;
    for (std::size_t i = 0; i < horses.size(); ++i)
        horses[i] =
            engine::ref<engine::object>(owner().find_child("horses/obj_horse" + std::to_string(i)));
    // The first horse's height serves as the rest height for all six.
    if (const engine::object* first = horses[0].get())
        horse_y_start = first->transform().local_position().y;
    const auto missing =
        std::count_if(horses.begin(), horses.end(), [](const auto& h) { return !h; });
    if (missing > 0)
        engine::log::warn("cs_mgr on '", owner().name, "': ", missing,
                          " of its six horses are missing; the ride turns without them");
}

void cs_mgr::f_activate() {
    // A request during a ride is ignored, so the turn and the music are not restarted.
    if (step != 0) return;
    cs_main::f_date_prepare();
    rot_y = 0.0f;
    bgm_vol = 0.0f;
    step = 1;
    cs_sfx::f_gui_bgm("bgm_fair");
    cs_sfx::f_bgm_volume(0.0f);
}

void cs_mgr::on_fixed_update() {
    if (step != 1 && step != 2) return;
    // The first 350 degrees take about 1750 steps at 0.2, the last ten about 100 at 0.1.
    const bool slow = rot_y > slow_from;
    rot_y += slow ? slow_step : turn_step;
    transform().set_local_rotation(engine::euler(0.0f, rot_y, 0.0f));
    bob(slow ? bob_step / 2.0f : bob_step);
    music();
    if (cs_camera* cam = main_camera()) {
        // Target and current angle move by the same amount, so the gap between them stays as it
        // was.
        cam->camera_x_target += turn_step;
        cam->camera_x_current += turn_step;
    }
    if (rot_y >= 360.0f) {
        // Back at 0, the ride stops updating and can be started again.
        step = 0;
        rot_y = 0.0f;
        if (cs_main* m = cs_main::manager()) m->f_ride_end(ride_score);
        cs_sfx::f_bgm_stop();
        cs_sfx::f_resume_bgm();
    }
}

void cs_mgr::bob(float amount) {
    if (step == 1) {
        // From rest the top is about 0.15 / 0.002 = 75 steps away. The step that finds the limit
        // reached only turns the direction round.
        if (horse_y < bob_limit)
            horse_y += amount;
        else
            step = 2;
    } else {
        if (horse_y > -bob_limit)
            horse_y -= amount;
        else
            step = 1;
    }
    for (std::size_t i = 0; i < horses.size(); ++i) {
        engine::object* h = horses[i].get();
        if (!h) continue;
        engine::vec3 p = h->transform().local_position();
        // Even and odd horses mirror each other: at horse_y 0.1 the even ones are 0.1 above rest
        // and the odd ones 0.1 below.
        p.y = i % 2 == 0 ? horse_y_start + horse_y : horse_y_start - horse_y;
        h->transform().set_local_position(p);
    }
}

void cs_mgr::music() {
    // The fade in takes about 100 steps, or 20 degrees. The fade out needs the same number, which
    // is what the slow last ten degrees provide.
    if (rot_y < music_in_until && bgm_vol < 1.0f) {
        bgm_vol += music_step;
        cs_sfx::f_bgm_volume(bgm_vol);
    } else if (rot_y > slow_from && bgm_vol > 0.0f) {
        bgm_vol -= music_step;
        cs_sfx::f_bgm_volume(bgm_vol);
    }
}

}  // namespace game
