#pragma once
// Hide and seek on its spot: the partner hides at one of the spot's hiding places while the
// avatar counts ten, then the player has 90 s to find her (acting on her, or on the pillow).
// Found she is glad, lost she comes back to the spot's meeting place and is a little sad.
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_hideseek : public engine::component {
public:
    int hs_counter = 0;  // seconds left in the phase
    engine::ref<engine::object> hs_text;
    engine::ref<engine::object> obj_player;
    engine::ref<engine::object> obj_chara;
    int hs_step = 0;  // 0 the player counts, 1 the player searches

    void f_event_start();
    void f_hideseek_win();
    void f_hideseek_fail();
    engine::routine f_action();

    // One second of the clock.
    void f_tick();
    // The hiding place for a draw k of 1..n.
    engine::object* f_hiding_place(int k) const;
    // How many places the draw is taken from: cspot1 and each of cspot2..5 there.
    int f_places() const;

private:
    void f_show(const std::string& label);
};

}  // namespace game
