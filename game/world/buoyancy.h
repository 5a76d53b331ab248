#pragma once
// The floating body of the avatar and of floats. A placeholder until the water work lands:
// it keeps the fields the avatar reads.
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/object.h"

namespace game {

class Buoyancy : public engine::component {
public:
    engine::ref<engine::object> water_ref;  // the water floated in; empty out of water
    bool water_float = false;               // inside a pool or river volume
    int sea_delay = 0;                      // frames until water_ref lets go
};

}  // namespace game
