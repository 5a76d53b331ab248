/*
 * Poses a mesh on the CPU in one pass: blend-shape deltas first, then a weighted blend of bone
 * matrices per vertex, then normals brought back to unit length. The work happens in local copies
 * that are moved into the output last, so source and output may be the same mesh.
 */
#include "engine/render/skinning.h"

#include <algorithm>

namespace engine {

void pose_mesh(const mesh& src, const std::vector<mat4>& bones, const std::vector<float>& weights,
               mesh& out) {
    std::vector<vec3> pos = src.positions;
    std::vector<vec3> nrm = src.normals;
    // Missing normals become +y, so the loops below can index both arrays alike.
    nrm.resize(pos.size(), vec3(0, 1, 0));
    for (std::size_t s = 0; s < src.blend_shapes.size() && s < weights.size(); ++s) {
        const float k = weights[s] / 100.0f;
        if (k == 0.0f) continue;
        const blend_shape& b = src.blend_shapes[s];
        for (std::size_t i = 0; i < pos.size() && i < b.delta_positions.size(); ++i)
            pos[i] += b.delta_positions[i] * k;
        for (std::size_t i = 0; i < nrm.size() && i < b.delta_normals.size(); ++i)
            nrm[i] += b.delta_normals[i] * k;
    }
    // A weight list that doesn't match the vertex count skips skinning altogether.
    if (!bones.empty() && src.bone_weights.size() == pos.size()) {
        std::vector<mat4> skin(bones.size());
        for (std::size_t b = 0; b < bones.size(); ++b)
            skin[b] = b < src.bind_poses.size() ? bones[b] * src.bind_poses[b] : bones[b];
        for (std::size_t i = 0; i < pos.size(); ++i) {
            const bone_weight& w = src.bone_weights[i];
            mat4 m(0.0f);
            float total = 0.0f;
            for (std::size_t k = 0; k < 4; ++k) {
                const int b = w.index[k];
                if (w.weight[k] <= 0.0f || b < 0 || static_cast<std::size_t>(b) >= skin.size())
                    continue;
                m += skin[static_cast<std::size_t>(b)] * w.weight[k];
                total += w.weight[k];
            }
            if (total <= 0.0f) continue;  // unweighted vertices stay in mesh space
            // Rescales for skipped or partial influences: weights 0.5 and 0.25 act as 2/3 and 1/3.
            m /= total;
            pos[i] = vec3(m * vec4(pos[i], 1.0f));
            // The 3 x 3 part leaves out translation, which must not affect directions.
            nrm[i] = glm::mat3(m) * nrm[i];
        }
    }
    for (vec3& n : nrm) {
        const float len = glm::length(n);
        n = len > 0.0f ? n / len : vec3(0, 1, 0);
    }
    if (&out != &src) {
        out.name = src.name;
        out.uvs = src.uvs;
        out.colours = src.colours;
        out.submeshes = src.submeshes;
    }
    out.positions = std::move(pos);
    out.normals = std::move(nrm);
    out.changed();
}

}  // namespace engine
