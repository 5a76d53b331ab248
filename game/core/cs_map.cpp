/*
 * Runs the travel map from one table that ties each scene to its name and button. Opening the
 * panel renews the labels, the player's marker and the rent sign, and clears any old highlight.
 * Each frame a raycast finds the button under the pointer, and the highlight moves only when that
 * button changes. A press goes through one shared path that either closes the map or plays a short
 * echo of the button and hands the scene to the loader.
 */
#include "game/core/cs_map.h"

#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/core/codes.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_anim_scale.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/ui_bridge.h"

namespace game {

// Pointers to members let one static table serve any panel instance. The scene names must match
// those passed by the f_map_ methods, or a marker and its trip would disagree.
const std::array<cs_map::destination, 5> cs_map::destinations{{
    {"scene_apart", "map_home", &cs_map::obj_btn_home},
    {"scene_school", "map_school", &cs_map::obj_btn_school},
    {"scene_jinja", "map_jinja", &cs_map::obj_btn_jinja},
    {"scene_park", "map_park", &cs_map::obj_btn_park},
    {"scene_akihabara", "map_akihabara", &cs_map::obj_btn_akihabara},
}};

namespace {

constexpr float highlight_scale = 1.12f;
// The player's marker stands this far above the centre of the place's button.
constexpr float marker_lift = 95.0f;

}  // namespace

void cs_map::on_enable() {
    if (engine::object* rent = owner().find_child("map_rent"))
        rent->set_active(cs_main::player.rent > 0 && cs_main::player.mode == mode_story);
    label_places();
    mark_player();
    // The stored highlight is forgotten as the buttons are reset. If it were kept, highlight would
    // take the same button as already lit, return early and leave it plain.
    highlighted_ = {};
    for (const destination& d : destinations)
        if (engine::object* b = (this->*d.button).get()) {
            b->transform().set_local_scale(engine::vec3(1.0f));
            if (engine::object* glow = b->find_child("gui_glow")) glow->set_active(false);
        }
}

void cs_map::on_update() { highlight(hovered_button()); }

// Written each time the map opens, so a change of language shows at once.
void cs_map::label_places() {
    for (const destination& d : destinations)
        if (engine::object* b = (this->*d.button).get())
            ui::set_text(b->find_child("gui_text"), cs_message::f_gui_string(d.name_key));
}

void cs_map::mark_player() {
    engine::object* marker = owner().find_child("map_you");
    if (!marker) return;
    engine::object* here = nullptr;
    for (const destination& d : destinations)
        if (world().is_scene_loaded(d.scene)) here = (this->*d.button).get();
    auto* rt = marker->get<engine::rect_transform>();
    auto* at = here ? here->get<engine::rect_transform>() : nullptr;
    // With no listed scene loaded, or a rect missing on either side, the marker is hidden rather
    // than left at an old place.
    marker->set_active(rt && at);
    if (rt && at) rt->anchored_position = at->anchored_position + engine::vec2(0.0f, marker_lift);
}

engine::object* cs_map::hovered_button() const {
    auto* ui = world().find_system<engine::ui_system>();
    if (!ui) return nullptr;
    // The ray may strike a label or glow inside a button, so the search climbs the parents until
    // it meets a destination button.
    for (engine::object* hit = ui->raycast(engine::input::mouse_position()); hit;
         hit = hit->parent())
        for (const destination& d : destinations)
            if (hit == (this->*d.button).get()) return hit;
    return nullptr;
}

void cs_map::highlight(engine::object* button) {
    if (button == highlighted_.get()) return;
    // At most two buttons change: the old one returns to normal and the new one is raised. Either
    // may be null, as when the pointer enters or leaves the buttons.
    for (engine::object* b : {highlighted_.get(), button}) {
        if (!b) continue;
        const bool on = b == button;
        b->transform().set_local_scale(engine::vec3(on ? highlight_scale : 1.0f));
        if (engine::object* glow = b->find_child("gui_glow")) glow->set_active(on);
    }
    highlighted_ = engine::ref<engine::object>(button);
}

void cs_map::f_map_home() { go("scene_apart", obj_btn_home); }
void cs_map::f_map_school() { go("scene_school", obj_btn_school); }
void cs_map::f_map_jinja() { go("scene_jinja", obj_btn_jinja); }
void cs_map::f_map_park() { go("scene_park", obj_btn_park); }
void cs_map::f_map_akihabara() { go("scene_akihabara", obj_btn_akihabara); }

void cs_map::go(const std::string& scene, const engine::ref<engine::object>& button) {
    // A pending trip blocks every press, even one on the current scene's button.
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
    // The copy must not take presses or pointer hits meant for the real button beneath it.
    if (auto* b = copy->get<engine::button>()) b->interactable = false;
    for (auto* g : copy->get_all_in_children<engine::graphic>(true)) g->raycast_target = false;
    // The copy is a child of the button but brings the button's own offset with it; zeroing that
    // puts it exactly on top.
    copy->transform().set_local_position(engine::vec3(0.0f));
    copy->transform().set_local_rotation(engine::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (auto* rt = copy->get<engine::rect_transform>()) rt->anchored_position = engine::vec2(0.0f);
    copy->add<cs_anim_scale>();
}

}  // namespace game
