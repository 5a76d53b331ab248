#pragma once
// Colour fields in content are read by the scene layer's own codec (type_registry.h).
#include "engine/core/colour.h"
#include "engine/scene/type_registry.h"
