#pragma once
// The phone. A placeholder until that work lands: the quit question and the photo camera's
// switch-off.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_phone : public engine::component {
public:
    void f_quit_btn();
    void f_pcamera_disable() { call_log::note("cs_phone.f_pcamera_disable"); }
};

}  // namespace game
