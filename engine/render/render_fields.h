#pragma once
// How render values are written in scene and template files: colours as "#rrggbb[aa]" or
// [r, g, b(, a)]; meshes as "builtin/cube" (cube, sphere, capsule, cylinder, plane, quad) or
// a model path ("models/chair", its first mesh; "models/chair#seat" names one); materials as
// a content path ("materials/red") or inline ({"shader": ..., "properties": {...}}, the
// material file's format); textures and sprites as content paths; render textures as
// {"width": 640, "height": 320, "depth": 24, "anti_aliasing": 4}.
#include <memory>

#include "engine/core/colour.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/type_registry.h"

namespace engine {

template <>
struct field_codec<std::shared_ptr<mesh>> : basic_codec<std::shared_ptr<mesh>> {
    static bool read(const json& j, std::shared_ptr<mesh>& m, load_context& ctx);
};

template <>
struct field_codec<std::shared_ptr<material>> : basic_codec<std::shared_ptr<material>> {
    static bool read(const json& j, std::shared_ptr<material>& m, load_context& ctx);
};

template <>
struct field_codec<std::shared_ptr<render_texture>> : basic_codec<std::shared_ptr<render_texture>> {
    static bool read(const json& j, std::shared_ptr<render_texture>& t, load_context& ctx);
};

// Registers the loaders of textures (png, jpg), sprites (the same files), materials (.mat,
// JSON) and models (glTF: .gltf, .glb).
void register_render_loaders();

}  // namespace engine
