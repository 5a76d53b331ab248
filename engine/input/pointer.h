#pragma once
// A pointer (mouse or touch) event delivered to the components of the object under it.
#include "engine/core/math.h"
#include "engine/scene/handle.h"

namespace engine {

class object;

struct pointer_event {
    vec2 position{0.0f};  // screen pixels, origin bottom left
    int button = 0;       // 0 left / first touch
    int pointer_id = 0;
    ref<object> target;
};

}  // namespace engine
