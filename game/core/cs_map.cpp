#include "game/core/cs_map.h"

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/core/codes.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_anim_scale.h"

namespace game {

void cs_map::on_enable() {
    if (engine::object* rent = owner().find_child("map_rent"))
        rent->set_active(cs_main::player.rent > 0 && cs_main::player.mode == mode_story);
}

void cs_map::f_map_home() { go("scene_apart", obj_btn_home); }
void cs_map::f_map_school() { go("scene_school", obj_btn_school); }
void cs_map::f_map_jinja() { go("scene_jinja", obj_btn_jinja); }
void cs_map::f_map_park() { go("scene_park", obj_btn_park); }
void cs_map::f_map_akihabara() { go("scene_akihabara", obj_btn_akihabara); }

void cs_map::go(const std::string& scene, const engine::ref<engine::object>& button) {
    if (!cs_loader::level_to_load.empty()) return;
    if (world().is_scene_loaded(scene)) {
        cs_main* m = gui_main ? gui_main->get<cs_main>() : cs_main::manager();
        if (m) m->f_close_all();
        return;
    }
    if (engine::object* b = button.get()) echo(*b);
    // The load frame's close step shuts the map.
    cs_loader::f_travel(scene);
}

// A copy of the pressed button that grows and fades where it sits.
void cs_map::echo(engine::object& button) {
    engine::object* copy = world().instantiate(button, &button);
    if (!copy) return;
    if (auto* b = copy->get<engine::button>()) b->interactable = false;
    for (auto* g : copy->get_all_in_children<engine::graphic>(true)) g->raycast_target = false;
    copy->transform().set_local_position(engine::vec3(0.0f));
    copy->transform().set_local_rotation(engine::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (auto* rt = copy->get<engine::rect_transform>()) rt->anchored_position = engine::vec2(0.0f);
    copy->add<cs_anim_scale>();
}

}  // namespace game
