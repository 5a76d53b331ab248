#pragma once
// The merry-go-round's platform volume: loose things left on it turn with the ride.
#include "engine/scene/component.h"

namespace game {

class cs_mgr_trigger : public engine::component {
public:
    void on_trigger_enter(engine::collider& other) override;
    void on_trigger_exit(engine::collider& other) override;
};

}  // namespace game
