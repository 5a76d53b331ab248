#pragma once
// The cooking panel's start button, with the timer in game minutes beside it. The action
// button hands it the cooking place and that place's cook array before the panel opens; the
// panel's plus and minus controls set the timer (held, they repeat), and the button refuses
// a start without cookware, without ingredients or without a time, flashing grey.
#include <array>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_cook_btn : public engine::component {
public:
    engine::ref<engine::object> gui_main;  // the interface root, set in the scene
    engine::ref<engine::object> cook_spot;
    engine::ref<engine::object> gui_btn_timer;  // the timer's label, found at each reset
    // A storage rack's items or the cafe kitchen's array; both are statics that outlive scenes.
    // None reads as an empty array.
    std::array<std::string, 20>* cook_array = nullptr;

    int cook_timer = 0;    // game minutes, 0..120
    int cook_timer_r = 0;  // physics steps since plus was pressed; 0 idle
    int cook_timer_l = 0;  // the same for minus
    int counter = 0;       // physics steps since a refusal; 0 idle

    void on_fixed_update() override;

    // Timer
    void f_timer_reset();
    void f_btn_timer_l();
    void f_btn_timer_r();
    void f_timer_stop();

    // Starting
    void f_btn_start();

private:
    const std::string& slot(int i) const;
    void show_timer();
    void refuse(const char* key);
};

}  // namespace game
