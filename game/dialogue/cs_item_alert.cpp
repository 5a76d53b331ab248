/*
 * Runs a pop-up from one step counter: on_awake makes the root, picture and label invisible,
 * on_start settles the lifetime, and on_fixed_update fades, holds or destroys. Movement is part of
 * fade, so the pop-up stands still while it holds.
 */
#include "game/dialogue/cs_item_alert.h"

#include "engine/scene/lookup.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace game {

namespace {
constexpr int fade_steps = 10;
constexpr float step_move = 30.0f;  // canvas units per physics step

void add_alpha(engine::object* o, float by) {
    if (auto* g = engine::component_on<engine::graphic>(o)) g->set_alpha(g->colour.a + by);
}
}  // namespace

void cs_item_alert::on_awake() {
    add_img = engine::ref<engine::object>(owner().find_child("gui_img"));
    add_text = engine::ref<engine::object>(owner().find_child("gui_text"));
    for (engine::object* o : {&owner(), add_img.get(), add_text.get()})
        if (auto* g = engine::component_on<engine::graphic>(o)) g->set_alpha(0.0f);
}

// The spawner sets the kind right after adding, so the lifetime is chosen here.
void cs_item_alert::on_start() {
    if (kind != "item") counter_target = 200;
}

void cs_item_alert::fade(float by) {
    add_alpha(&owner(), by);
    add_alpha(add_img.get(), by);
    add_alpha(add_text.get(), by);
    if (auto* rt = owner().get<engine::rect_transform>())
        rt->anchored_position.y += value >= 0 ? step_move : -step_move;
}

void cs_item_alert::on_fixed_update() {
    if (counter >= counter_target) {
        world().destroy(&owner());
        return;
    }
    // With a target of 100, steps 0 to 9 add 0.1 alpha each, 10 to 90 hold, and 91 to 99 take 0.1
    // off each.
    if (counter < fade_steps)
        fade(0.1f);
    else if (counter > counter_target - fade_steps)
        fade(-0.1f);
    ++counter;
}

}  // namespace game
