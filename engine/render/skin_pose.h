#pragma once
// What a posed mesh renderer asks of the component beside it that holds the skin (the
// animation module's skinned mesh renderer): where the bones stand and the blend-shape
// weights. Kept apart so that the skin side needs no drawing types.
#include <vector>

#include "engine/core/math.h"

namespace engine {

class skin_pose {
public:
    virtual ~skin_pose() = default;
    // World matrices of the bones in the mesh's bone order; none for a mesh without bones.
    virtual void bone_matrices(std::vector<mat4>& out) const = 0;
    // Weights by shape index, 0..100.
    virtual const std::vector<float>& shape_weights() const = 0;
};

}  // namespace engine
