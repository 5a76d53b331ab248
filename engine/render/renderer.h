#pragma once
// Renderers: what puts an object on screen. Each holds a list of material slots. Reading
// `materials()` gives the renderer its own copies (made on first access), so changes stay on
// this renderer; `shared_materials` are the content's materials, shared by every user.
#include <memory>
#include <vector>

#include "engine/core/colour.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/registration.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"

namespace engine {

struct billboard_batch;

// The camera's axes, for camera-facing geometry.
struct view_basis {
    vec3 position{0.0f};
    vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
};

class renderer : public component {
public:
    renderer() = default;
    renderer(const renderer& other);
    renderer& operator=(const renderer&) = delete;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    // The material slots as set in content or by set_shared_materials.
    std::vector<std::shared_ptr<material>> shared_materials;
    int sorting_order = 0;
    bool cast_shadows = true;
    bool receive_shadows = true;
    // Keep drawing state updated while off screen (skinned meshes).
    bool update_when_offscreen = false;

    // This renderer's own copies of its materials (copies are made once per slot, on first
    // access); write them back with set_materials.
    const std::vector<std::shared_ptr<material>>& materials();
    void set_materials(std::vector<std::shared_ptr<material>> list);
    // The given materials become this renderer's own: materials() gives them back as they
    // are, not copies of them.
    void set_own_materials(std::vector<std::shared_ptr<material>> list);
    // Slot 0: an own copy / the shared one.
    material* first_material();
    std::shared_ptr<material> shared_material() const;
    void set_shared_material(std::shared_ptr<material> m);
    void set_shared_materials(std::vector<std::shared_ptr<material>> list);
    void set_material(std::shared_ptr<material> m);

    bool visible_in_layer(int culling_mask) const;
    // The world-space box around what this renderer draws.
    virtual bounds world_bounds() const;

    // Drawing hooks. A mesh renderer gives its mesh and matrix; a skinned renderer may give an
    // already-posed mesh in world space with the identity matrix.
    virtual bool geometry(std::shared_ptr<const mesh>& out_mesh, mat4& out_model) const;
    // Camera-facing quads (sprites, particles).
    virtual void billboards(const view_basis&, std::vector<billboard_batch>&) const {}

private:
    std::vector<std::shared_ptr<material>> own_copies_;
    registration registered_;
};

class mesh_renderer : public renderer {
public:
    std::shared_ptr<mesh> mesh_data;  // content: "mesh": "builtin/cube" or a model path
    bool geometry(std::shared_ptr<const mesh>& out_mesh, mat4& out_model) const override;
};

class sprite_renderer : public renderer {
public:
    std::shared_ptr<const sprite> image;
    colour color = colour::white;
    bool flip_x = false;
    bool flip_y = false;

    bounds world_bounds() const override;
    void billboards(const view_basis& view, std::vector<billboard_batch>& out) const override;
};

}  // namespace engine
