#pragma once
// The end of a ride, at the foot of the water slide and at the coaster's finish: the seated
// avatar's arrival frees the camera and, with the partner aboard, scores the ride.
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_wslide : public engine::component {
public:
    void on_trigger_enter(engine::collider& other) override;

private:
    engine::routine f_ring_release(engine::ref<engine::object> seat);
};

}  // namespace game
