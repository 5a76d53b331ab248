#pragma once
// The girlfriend companion. So far only her shared statics and the idle the message box
// starts when she speaks with an expression; the companion's own work comes later.
#include <string>

#include "game/core/call_log.h"
#include "engine/scene/component.h"

namespace game {

class cs_chara : public engine::component {
public:
    static inline int sit_state = 0;
    static inline std::string behavior = "follow";
    static inline std::string mood = "std";
    static void reset_statics();

    // Begins an idle pose: "free", "head" or "sleep".
    void f_idle_begin(const std::string& kind) { idle_kind = kind; }
    std::string idle_kind;  // the idle last begun, empty for none

    // Life cycle, stat effects and interface states
    int target_pos_counter = 0;  // walk-to steps left
    void f_fw_end() { call_log::note("cs_chara.f_fw_end"); }
};

}  // namespace game
