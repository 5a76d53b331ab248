#pragma once
// The crane panel: buys credits with the player's money, inserts one on the first press of a
// direction or the drop button, then drives the open machine (cs_ufo) while a direction is
// held by key or pointer, and turns the camera around the machine. Credits not inserted are
// lost when the panel is opened again.
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_ufo;

class cs_gui_ufo : public engine::component {
public:
    engine::ref<engine::object> btn_buy, btn_up, btn_right, btn_a;  // set in the scene
    engine::ref<engine::object> ufo_spot;                           // the machine
    int credits = 0;                                                // 0..99, not yet inserted
    int ufo_price = 100;                                            // yen
    engine::ref<engine::object> obj_credits_text;
    std::string btn_hold = "none";  // "none", "right" or "up"
    int camera_angle = 0;           // -1, 0 or 1

    void on_update() override;

    // Action button and interaction spots
    void f_activate(engine::ref<engine::object> machine);

    // Buttons
    void f_buy_credits();
    void f_btn_right();
    void f_btn_up();
    void f_btn_a();
    void f_camera_left();
    void f_camera_right();
    engine::routine f_btn_reset(engine::ref<engine::object> button);

private:
    cs_ufo* machine() const;
    // A credit goes in when the machine is idle and one is bought; true when it did.
    bool insert_credit();
    void hold(const char* which, const engine::ref<engine::object>& button);
    void show_credits();
    void aim_camera();
};

}  // namespace game
