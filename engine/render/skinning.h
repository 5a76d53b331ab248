#pragma once
// CPU posing of skinned meshes, for the skinned mesh renderer to hand the renderer a posed
// mesh: blend shapes at their weights (0..100, by index) first, then every vertex moved by its
// bones, each bone's matrix times the mesh's bind pose for it. Bone matrices in world space
// give a world-space mesh (draw it with the identity matrix). Without bone weights or bone
// matrices only the blend shapes apply.
#include <vector>

#include "engine/render/mesh.h"

namespace engine {

void pose_mesh(const mesh& source, const std::vector<mat4>& bone_matrices,
               const std::vector<float>& blend_weights, mesh& out);

}  // namespace engine
