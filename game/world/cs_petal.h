#pragma once
// A fallen petal or leaf on the ground; the broom sweeps away what carries it. A placeholder
// until the world's own work on it lands.
#include "engine/scene/component.h"

namespace game {

class cs_petal : public engine::component {};

}  // namespace game
