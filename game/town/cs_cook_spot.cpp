/*
 * Counts a cook down in physics steps and turns the contents of its item array into a dish.
 * f_cook_start either arms the countdown or, without a time, goes straight to f_recipe;
 * on_fixed_update runs the countdown and calls f_recipe at its end. cook_timer_target serves both
 * as the sign that a cook is running and as the cooking time the recipes are matched against, so
 * it has to survive until the match is made.
 */
#include "game/town/cs_cook_spot.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/ui/text.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_sfx.h"
#include "game/items/cs_spawn_top.h"
#include "game/town/cook_recipe.h"
#include "game/town/cs_cafe.h"

namespace game {
namespace {

constexpr int steps_per_minute = 60;  // physics steps in one game minute of cooking
constexpr int finish_sparks = 50;     // particles of the hob when the dish is done

engine::ref<engine::object> child_ref(engine::object& o, std::string_view path) {
    engine::object* c = o.find_child(path);
    // A missing child gives an empty reference, so a place built without a timer icon still works.
    return c ? engine::ref<engine::object>(c) : engine::ref<engine::object>();
}

void rebuild(engine::object* spot) {
    if (auto* top = engine::component_on<cs_spawn_top>(spot)) top->f_spawn_top();
}

}  // namespace

void cs_cook_spot::on_awake() {
    obj_cook_top = child_ref(owner(), "obj_spawn_top0");
    obj_cook_timer = child_ref(owner(), "obj_ico_timer");
    obj_cook_timer_text = child_ref(owner(), "obj_ico_timer/obj_ico_text");
    obj_trigger_cook = child_ref(owner(), "trigger_cook");
}

void cs_cook_spot::on_start() {
    // Needs the label that on_awake looked up.
    show_timer("cook");
    // The stored cookware, ingredients and dish show on the place from the start.
    for (engine::object* child : owner().children())
        if (child->name.find("obj_spawn_top") != std::string::npos) rebuild(child);
}

void cs_cook_spot::show_timer(const std::string& text) {
    if (auto* t = engine::component_on<engine::text_3d>(obj_cook_timer_text)) t->value = text;
}

void cs_cook_spot::on_fixed_update() {
    if (engine::object* icon = obj_cook_timer.get())
        if (engine::camera* cam = engine::camera::main())
            icon->transform().look_at(cam->transform().position());
    // A cook of 5 minutes takes 300 steps. An idle place has a target of 0, so it skips the
    // countdown and leaves at the check below.
    const int target_steps = cook_timer_target * steps_per_minute;
    if (cook_timer < target_steps) {
        ++cook_timer;
        // The division rounds down, so a 5-minute cook shows 4 from its first step and 0 for its
        // last 60.
        show_timer(std::to_string((target_steps - cook_timer) / steps_per_minute));
        return;
    }
    if (cook_timer_target <= 0) return;
    if (auto* src = owner().get<engine::audio_source>()) {
        // Ends the cooking sound begun in f_cook_start before the finishing sound plays.
        src->stop();
        if (cs_sfx* bank = cs_sfx::bank(); bank && bank->sfx_microwave)
            src->play_one_shot(bank->sfx_microwave, 1.0f);
    }
    // Must run before the target is cleared, since the match reads the cooking time from it.
    f_recipe();
    // Back at 0, this lets f_cook_start accept the next cook.
    cook_timer = 0;
    cook_timer_target = 0;  // also when the place had nothing to cook from
    if (auto* ps = engine::component_on<engine::particle_system>(obj_cook_top)) {
        ps->emit(finish_sparks);
        ps->stop();
    }
    show_timer("cook");
}

void cs_cook_spot::f_cook_start(int timer) {
    // The count leaves 0 at the first physics step, and from then on a running cook cannot be
    // replaced.
    if (cook_timer != 0) return;
    if (timer <= 0) {
        cs_sfx::f_gui_sfx("sfx_knife");
        // The place is idle here, so cook_timer_target is 0 and the recipes are matched against a
        // time of 0.
        f_recipe();
        return;
    }
    if (auto* ps = engine::component_on<engine::particle_system>(obj_cook_top)) ps->play();
    if (auto* src = owner().get<engine::audio_source>()) src->play();
    cook_timer_target = timer;
    cook_timer = 0;
    show_timer(std::to_string(timer));
    // Hiding the spot and clearing cook_allow keep the player from opening the panel during the
    // cook. f_recipe undoes both.
    engine::set_active(obj_trigger_cook, false);
    cook_allow = 0;
}

std::array<std::string, 20>* cs_cook_spot::cook_items() const {
    // A parent with a display spot means a piece in the house, whose array_id picks the storage
    // rack. Without one the place belongs to the cafe kitchen.
    const auto* display = engine::component_on<cs_spawn_top>(owner().parent());
    if (!display) return &cs_cafe::cafecook_array;
    auto& racks = cs_main::storage.racks;
    // array_id comes from the display, so it is checked before it is used as an index. With 10
    // racks, 0 to 9 pass.
    if (display->array_id < 0 || display->array_id >= static_cast<int>(racks.size())) {
        engine::log::warn("cooking place '", owner().name, "': house slot ", display->array_id,
                          " has no rack to cook from");
        return nullptr;
    }
    return &racks[static_cast<std::size_t>(display->array_id)].items;
}

void cs_cook_spot::f_recipe() {
    std::array<std::string, 20>* items = cook_items();
    if (!items) return;
    const cook_recipe::outcome dish =
        cook_recipe::match(cs_main::xml_recipes, *items, cook_timer_target);
    // The match has to see the ingredients first, because this call changes the same array. The
    // display of slot 9 is rebuilt afterwards to show the new dish.
    cook_recipe::consume(*items, dish.dish);
    rebuild(owner().find_child("obj_spawn_top9"));
    engine::set_active(obj_trigger_cook, true);
    cook_timer_target = 0;
    cook_allow = 1;
    // A change of 0 is not passed on, so such a dish has no skill effect at all.
    if (const int change = cook_recipe::skill_change(dish); change != 0)
        cs_main::f_skill_effect("cooking", static_cast<float>(change));
}

}  // namespace game
