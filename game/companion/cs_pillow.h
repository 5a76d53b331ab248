#pragma once
// The body pillow when it is the partner ("pf_pillow"). It runs her kiss window in the pillow
// way of play (the shared `cs_main::kiss_counter`, the girl record's `kissready`, the mood and
// the hearts), shows its kiss spot "trigger_pillow" to the action button, and while it is held
// bends after the avatar's skirt bones and leans its head with the avatar's kiss. Whoever puts
// it down sets `mode` 1, calls `f_reset` and then records the seat in `spot`.
#include <string>

#include "engine/resource/resource_fields.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/object.h"

namespace game {

class cs_pillow : public engine::component {
public:
    engine::ref<engine::object> obj_player;
    engine::ref<engine::object> pbone;           // its body
    engine::ref<engine::object> hbone;           // its head
    engine::ref<engine::object> leg_l, leg_r;    // the avatar's skirt bones
    engine::ref<engine::object> trigger_pillow;  // the kiss spot
    engine::template_ref pf_ico_alert;
    int ico_spawn_counter = 0;         // 0..5
    int mood_counter = 5;              // physics steps to the next mood step
    int mode = 0;                      // 0 free or held, 1 placed
    engine::ref<engine::object> spot;  // the seat it is placed on

    void on_awake() override;
    void on_fixed_update() override;
    void on_late_update() override;

    void f_initialize();
    void f_reset();
    void f_ico_spawn(const std::string& kind);

private:
    void f_kiss_window();
    void f_mood_step();
    void show_spot(bool on);
};

}  // namespace game
