#pragma once
// Save slots and the settings file. A placeholder until that work lands: it notes the calls.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_save : public engine::component {
public:
    int slot_active = 0;
    void f_load_sett() { call_log::note("cs_save.f_load_sett"); }
    void f_save_delete() { call_log::note("cs_save.f_save_delete"); }
};

}  // namespace game
