#pragma once
// The player's avatar as a physics body. So far only the statics other components share: the
// posture code and the hand-tool code.
#include "engine/scene/component.h"

namespace game {

class cs_body : public engine::component {
public:
    static inline int sit_state = 0;  // posture code
    static inline int wgun = 0;       // tool code: -1 filling, 0 none, 1 lowered, 2..5 a tool
    static void reset_statics();
};

}  // namespace game
