#pragma once
// A sliding door. A placeholder until that work lands: its state code only.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_door : public engine::component {
public:
    int door_state = 0;           // 0 shut, 1 opening, 2 open, 3 closing
    float move_target = 0.0f;     // how far it slides open; 0 never opens
    std::string door_lock = "0";  // "0" unlocked, "1" locked for good, else the key's uid

    // Action button and interaction spots
    void f_door() { call_log::note("cs_door.f_door"); }
};

}  // namespace game
