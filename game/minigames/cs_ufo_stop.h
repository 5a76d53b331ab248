#pragma once
// A trigger volume inside a crane machine: a claw touching it ends the lowering at once, so
// the claw rises without closing.
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_ufo_stop : public engine::component {
public:
    engine::ref<engine::object> ufo_ref;  // the machine; set in the scene

    void on_trigger_enter(engine::collider& other) override;
};

}  // namespace game
