#pragma once
// The leaf-sweeping job on its spot "trigger_arubaito": the leaves are the petals under its
// child "leaves" (three of whose children are not leaves). Once a day the player sweeps them
// with the broom; the manager counts each swept leaf and calls the end when none are left,
// which pays a fixed sum.
#include "engine/scene/component.h"

namespace game {

class cs_arubaito : public engine::component {
public:
    int leaves_done = 0;   // swept in the running job
    int leaves_total = 0;  // to sweep: the children of "leaves" at the start, less three

    void on_awake() override;

    void f_event_start();
    void f_event_end();
};

}  // namespace game
