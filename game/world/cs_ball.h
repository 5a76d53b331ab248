#pragma once
// A ball that comes to rest instead of creeping on for ever.
#include "engine/scene/component.h"

namespace game {

class cs_ball : public engine::component {
public:
    void on_fixed_update() override;
};

}  // namespace game
