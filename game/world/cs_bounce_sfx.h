#pragma once
// Something that knocks when it is hit hard enough.
#include "engine/scene/component.h"

namespace game {

class cs_bounce_sfx : public engine::component {
public:
    void on_collision_enter(const engine::collision& c) override;
};

}  // namespace game
