#pragma once
// A sphere of `radius` around `center`; a scaled object scales it by its largest axis.
#include "engine/physics/collider.h"

namespace engine {

class sphere_collider : public collider {
public:
    collider_kind kind() const override { return collider_kind::sphere; }
    shape_key key() const override;
    float radius = 0.5f;
};

}  // namespace engine
