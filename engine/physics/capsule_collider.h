#pragma once
// Height is end to end, caps included; direction 0, 1 or 2 is the local x, y or z axis.
#include "engine/physics/collider.h"

namespace engine {

class capsule_collider : public collider {
public:
    collider_kind kind() const override { return collider_kind::capsule; }
    shape_key key() const override;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
};

}  // namespace engine
