#pragma once
// A box of `size` around `center`, in the object's local space (scaled with the object).
#include "engine/physics/collider.h"

namespace engine {

class box_collider : public collider {
public:
    collider_kind kind() const override { return collider_kind::box; }
    shape_key key() const override;
    vec3 size{1.0f};
};

}  // namespace engine
