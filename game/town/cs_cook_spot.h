#pragma once
// A cooking place: a hob with its pan, a timer icon over it, the spot the player cooks at and
// the display spots that show what lies in its cook array (a house rack, or the cafe kitchen's
// array). The cooking panel's start button starts a cook here; the place counts the game
// minutes down in physics steps, then matches the ingredients against the recipe document,
// stores the dish in the result slot and changes the cooking skill.
#include <array>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_cook_spot : public engine::component {
public:
    engine::ref<engine::object> obj_cook_top;         // the hob, with its particle system
    engine::ref<engine::object> obj_cook_ware;        // set in the scene; unused
    engine::ref<engine::object> obj_cook_timer;       // the timer icon
    engine::ref<engine::object> obj_cook_timer_text;  // its 3D text
    engine::ref<engine::object> obj_trigger_cook;     // the spot the player cooks at

    int cook_timer = 0;         // physics steps cooked so far; 0 when not cooking
    int cook_timer_target = 0;  // game minutes of the running cook; 0 when idle
    int cook_allow = 1;         // 0 while cooking: the panel stays shut

    void on_awake() override;
    void on_start() override;
    void on_fixed_update() override;

    // Cooking
    // A cook of `timer` game minutes; `timer` 0 or less cooks at once.
    void f_cook_start(int timer);
    void f_recipe();

private:
    // The array this place cooks from; null (logged) for a house slot without a rack.
    std::array<std::string, 20>* cook_items() const;
    void show_timer(const std::string& text);
};

}  // namespace game
