#pragma once
// The kiss game panel. A placeholder until that work lands.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_gui_kiss : public engine::component {
public:
    static inline int kiss_mode = 0;  // 3: the "simkiss" item, no penalty for leaving
    static void reset_statics();
    void f_kiss_clear() { call_log::note("cs_gui_kiss.f_kiss_clear"); }

    // Girlfriend actions, kiss entry and event helpers
    static inline std::string pocky_check;  // the kiss stick found in the bag, empty for none
    static inline std::string pocky_kind;   // the kiss stick chosen, empty for a plain kiss
    void f_kiss_begin() { call_log::note("cs_gui_kiss.f_kiss_begin"); }

    // Avatar body and locomotion
    static inline int kiss_state = 0;  // the kiss game's stage, 0 while none runs
};

}  // namespace game
