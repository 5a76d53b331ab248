#pragma once
// Models read from glTF 2.0 (.gltf, .glb): meshes with their materials and textures, the node
// tree, skins (joints and inverse bind matrices) and animation clips, as plain data that the
// renderer draws and the animation module poses. Axes are converted to ours on reading
// (glTF is right-handed: x is mirrored, triangles rewound, v flipped).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

struct model_node {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    vec3 position{0.0f};
    quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    vec3 scale{1.0f};
    int mesh = -1;  // index into model::meshes
    int skin = -1;  // index into model::skins
};

struct model_skin {
    std::string name;
    std::vector<int> joints;  // node indices; bone i of a skinned mesh is joints[i]
    int skeleton = -1;        // root node, -1 when not given
};

enum class anim_path { position, rotation, scale, weights };
enum class anim_interpolation { step, linear, cubic };

struct anim_channel {
    int node = -1;
    anim_path path = anim_path::position;
    anim_interpolation interpolation = anim_interpolation::linear;
    std::vector<float> times;  // seconds
    // xyz for position and scale, xyzw for rotation quaternions; cubic keys hold in-tangent,
    // value and out-tangent in turn.
    std::vector<vec4> values;
    std::vector<float> weights;  // blend-shape weights (0..1): every shape's weight per key
};

struct anim_clip {
    std::string name;
    float length = 0.0f;  // seconds
    std::vector<anim_channel> channels;
};

struct model {
    std::string name;
    std::vector<model_node> nodes;
    std::vector<int> roots;
    std::vector<std::shared_ptr<mesh>> meshes;  // one per glTF mesh, primitives as sub-meshes
    std::vector<std::vector<std::shared_ptr<material>>> mesh_materials;  // per mesh, per sub-mesh
    std::vector<model_skin> skins;
    std::vector<anim_clip> clips;
    std::vector<std::shared_ptr<texture>> textures;

    int find_node(std::string_view node_name) const;
    std::shared_ptr<mesh> find_mesh(std::string_view mesh_name) const;
};

// Null (with a log line) when the file cannot be read.
std::shared_ptr<model> read_model(const std::filesystem::path& file);

}  // namespace engine
