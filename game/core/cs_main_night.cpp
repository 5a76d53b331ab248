// The manager's share of travel: the delayed trip home that ends the school survey.
#include "engine/render/material.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"

namespace game {

void cs_main::f_level_delay() { start_routine(f_lvl_delay()); }

engine::routine cs_main::f_lvl_delay() {
    player.timecount = 8.0f;
    co_await engine::wait_seconds(1.0f);
    cs_loader::scene_flag = 1;
    gui_state = "disable";
    cs_loader::f_travel("scene_apart");
}

}  // namespace game
