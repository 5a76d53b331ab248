#pragma once
// The body pillow when it is the partner. A placeholder until that work lands: it keeps the
// placed mode and seat the others read and notes its straightening.
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/object.h"
#include "game/core/call_log.h"

namespace game {

class cs_pillow : public engine::component {
public:
    int mode = 0;                      // 0 free or held, 1 placed
    engine::ref<engine::object> spot;  // the seat it is placed on
    void f_reset() {
        call_log::note("cs_pillow.f_reset");
        spot = {};
    }
};

}  // namespace game
