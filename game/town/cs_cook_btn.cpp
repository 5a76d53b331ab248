/*
 * Sets the cooking time and checks a cook before handing it to the cooking place. The plus and
 * minus methods change the timer and arm a step count, and on_fixed_update calls them again while
 * the mouse button stays down. A refused start arms a third count that greys the button and blocks
 * it for a moment. cook_array must be set before f_timer_reset, because the label depends on the
 * cookware in slot 0.
 */
#include "game/town/cs_cook_btn.h"

#include "engine/core/colour.h"
#include "engine/input/input.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/ui/graphic.h"
#include "game/avatar/cs_body.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/ui_bridge.h"
#include "game/town/cook_recipe.h"
#include "game/town/cs_cook_spot.h"

namespace game {
namespace {

constexpr int timer_max = 120;     // game minutes
constexpr int repeat_steps = 8;    // physics steps between repeats of a held plus or minus
constexpr int refusal_steps = 10;  // physics steps the button stays grey after a refusal
constexpr int stamina_cost = 1;    // of a cook at home

void set_image_colour(engine::object& o, const engine::colour& c) {
    if (auto* g = o.get<engine::graphic>()) g->colour = c;
}

}  // namespace

const std::string& cs_cook_btn::slot(int i) const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::string empty = "0";
    return cook_array ? (*cook_array)[static_cast<std::size_t>(i)] : empty;
}

void cs_cook_btn::show_timer() {
    // That cookware has no timer: it cooks as soon as it starts.
    if (item_value::uid(slot(0)) == cook_recipe::no_timer) {
        cook_timer = 0;
        ui::set_text(gui_btn_timer.get(), "-");
        return;
    }
    ui::set_text(gui_btn_timer.get(), std::to_string(cook_timer) + " min");
}

void cs_cook_btn::f_timer_reset() {
    engine::object* label = owner().find_child("gui_btn_timer");
    gui_btn_timer = label ? engine::ref<engine::object>(label) : engine::ref<engine::object>();
    cook_timer = 0;
    show_timer();
}

// The count is armed only when the time really changed, so a held button stops repeating at 0.
// Pressing minus also cancels a running plus.
void cs_cook_btn::f_btn_timer_l() {
    if (cook_timer > 0) {
        --cook_timer;
        cook_timer_r = 0;
        cook_timer_l = 1;
    }
    show_timer();
}

void cs_cook_btn::f_btn_timer_r() {
    if (cook_timer < timer_max) {
        ++cook_timer;
        cook_timer_l = 0;
        cook_timer_r = 1;
    }
    // For cookware without a timer this sets the minute just added back to 0, so plus has no
    // lasting effect.
    show_timer();
}

void cs_cook_btn::f_timer_stop() { cook_timer_r = 0; }

void cs_cook_btn::on_fixed_update() {
    const bool held = engine::input::mouse_button(0);
    // The press sets the count to 1 and the eighth step after it makes 9, which exceeds
    // repeat_steps. The count is cleared first, and the call arms it again if the time can still
    // change.
    if (cook_timer_l != 0 && ++cook_timer_l > repeat_steps) {
        cook_timer_l = 0;
        if (held) f_btn_timer_l();
    }
    if (cook_timer_r != 0 && ++cook_timer_r > repeat_steps) {
        cook_timer_r = 0;
        if (held) f_btn_timer_r();
    }
    if (counter != 0 && ++counter > refusal_steps) {
        counter = 0;
        set_image_colour(owner(), engine::colour::white);
    }
}

void cs_cook_btn::refuse(const char* key) {
    cs_message::f_gui_message(key);
    set_image_colour(owner(), engine::colour::grey);
    counter = 1;
}

void cs_cook_btn::f_btn_start() {
    // Presses are ignored while the button is grey, so one refusal cannot restart the count or
    // repeat the message.
    if (counter != 0) return;
    const bool no_timer = item_value::uid(slot(0)) == cook_recipe::no_timer;
    bool food = false;
    // Slots 1 to 8 hold the ingredients. Slot 9 is left out, so a finished dish lying there does
    // not count as food.
    for (int i = 1; i <= 8; ++i) food = food || slot(i) != "0";
    if (slot(0) == "0") return refuse("cooknoware");
    if (!food) return refuse("cooknofood");
    if (cook_timer == 0 && !no_timer) return refuse("cooknotimer");
    cs_main* m = cs_main::manager();
    // The mode is read before f_close_all shuts the panels. A cook under another gui_state costs
    // no stamina.
    if (cs_main::gui_state == "cooking") cs_main::f_stamina_effect(-stamina_cost);
    if (m) m->f_close_all();
    if (auto* place = engine::component_on<cs_cook_spot>(cook_spot))
        place->f_cook_start(cook_timer);
    if (auto* body = m ? engine::component_on<cs_body>(m->obj_player) : nullptr) body->f_hand();
}

}  // namespace game
