#pragma once
// A pointer (mouse or touch) event delivered to the components of the object under it.
#include "engine/core/math.h"
#include "engine/scene/handle.h"

namespace engine {

class object;

struct pointer_event {
    vec2 position{0.0f};        // screen pixels, origin bottom left
    vec2 press_position{0.0f};  // where the pointer went down
    int button = 0;             // 0 left / a touch, 1 right, 2 middle
    int pointer_id = 0;         // mouse: -1 - button; touches: their id
    ref<object> target;         // the object the pointer hit (before bubbling)
};

}  // namespace engine
