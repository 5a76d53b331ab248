#pragma once
// The settings panel's buttons: each steps its setting of cs_main.sett to the next value,
// applies it at once where something must change (letterbox, light, music, anti-aliasing,
// vsync, frame-rate display) and rewrites the panel's labels. Nothing is written here; the
// panel's save button and leaving the phone save the file through cs_save.
#include "engine/scene/component.h"

namespace game {

class cs_settings : public engine::component {
public:
    void f_set_movement();
    void f_set_ratio();
    void f_set_shadows();
    void f_set_music();
    void f_set_scroll();
    void f_set_sensitivity();
    void f_set_aa();
    void f_set_vsync();
    void f_set_fps();
    // The labels of the panel's buttons (also called by the panel's openers).
    void f_update_sett();

    // What the engine is given for stored values it cannot take: a stored 1 counts as 4 and
    // any other count snaps to the nearest of 0, 2, 4, 8 (ties up); a sensitivity that is not
    // a number, or not positive, is taken as the nearest of 0.5..2 (NaN as 1). The stored
    // values stay as they are.
    static int applied_aa(int stored);
    static float applied_sensitivity(float stored);
};

}  // namespace game
