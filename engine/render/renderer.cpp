/*
 * Registers an enabled renderer with the world's render_system and hands out its material slots
 * either shared or as private copies. There is one slot list, shared_materials: materials() swaps
 * foreign entries in it for clones and records them in own_copies_, so later calls leave them
 * alone. For drawing, geometry() supplies a mesh and matrix from which world_bounds() derives a
 * box, while sprites emit a quad through billboards().
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/render/backend.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"

namespace engine {

// own_copies_ and registered_ start fresh: the new renderer shares the source's current materials
// until its own materials() call clones them, and it registers itself when enabled.
renderer::renderer(const renderer& o)
    : component(o),
      shared_materials(o.shared_materials),
      sorting_order(o.sorting_order),
      cast_shadows(o.cast_shadows),
      receive_shadows(o.receive_shadows),
      update_when_offscreen(o.update_when_offscreen) {}

void renderer::on_enable() {
    if (registered_.on) return;
    world().system<render_system>().add(this);
    registered_.on = true;
}

void renderer::on_disable() {
    if (!registered_.on) return;
    // The system is looked up again and may be absent; the flag is cleared either way, so the
    // later call from on_destroy() does nothing.
    if (auto* s = world().find_system<render_system>()) s->remove(this);
    registered_.on = false;
}

void renderer::on_destroy() { on_disable(); }

const std::vector<std::shared_ptr<material>>& renderer::materials() {
    own_copies_.reserve(shared_materials.size());
    // Null slots stay null. One shared material in two slots yields two separate clones, since
    // only the clone is recorded, not its source.
    for (auto& slot : shared_materials) {
        if (!slot) continue;
        if (std::find(own_copies_.begin(), own_copies_.end(), slot) != own_copies_.end()) continue;
        auto copy = std::make_shared<material>(*slot);
        copy->name = slot->name + " (Instance)";
        own_copies_.push_back(copy);
        slot = std::move(copy);
    }
    return shared_materials;
}

void renderer::set_materials(std::vector<std::shared_ptr<material>> list) {
    shared_materials = std::move(list);
}

void renderer::set_own_materials(std::vector<std::shared_ptr<material>> list) {
    // Recording must come before the move below, which empties list.
    for (const auto& m : list)
        if (m && std::find(own_copies_.begin(), own_copies_.end(), m) == own_copies_.end())
            own_copies_.push_back(m);
    shared_materials = std::move(list);
}

material* renderer::first_material() {
    const auto& m = materials();
    return m.empty() ? nullptr : m.front().get();
}

std::shared_ptr<material> renderer::shared_material() const {
    return shared_materials.empty() ? nullptr : shared_materials.front();
}

void renderer::set_shared_material(std::shared_ptr<material> m) {
    if (shared_materials.empty())
        shared_materials.push_back(std::move(m));
    else
        shared_materials.front() = std::move(m);
}

void renderer::set_shared_materials(std::vector<std::shared_ptr<material>> list) {
    shared_materials = std::move(list);
}

void renderer::set_material(std::shared_ptr<material> m) {
    // The given material becomes this renderer's own.
    if (m) own_copies_.push_back(m);
    // A null material still goes into slot 0 but is not recorded as owned.
    set_shared_material(std::move(m));
}

bool renderer::visible_in_layer(int mask) const {
    // With mask 32 and layer 5, 32 >> 5 leaves bit 0 set, so the object is visible. The layer must
    // be 0 to 31 for the shift to be defined.
    return (static_cast<unsigned>(mask) >> owner().layer() & 1u) != 0;
}

bounds renderer::world_bounds() const {
    std::shared_ptr<const mesh> m;
    mat4 model;
    // Without a mesh the box has zero size at the object's position.
    if (!geometry(m, model) || !m) return bounds{transform().position(), vec3(0.0f)};
    return m->local_bounds().transformed(model);
}

bool renderer::geometry(std::shared_ptr<const mesh>&, mat4&) const { return false; }

bool mesh_renderer::geometry(std::shared_ptr<const mesh>& out, mat4& model) const {
    if (!mesh_data) return false;
    out = mesh_data;
    model = transform().local_to_world();
    return true;
}

bounds sprite_renderer::world_bounds() const {
    if (!image) return bounds{transform().position(), vec3(0.0f)};
    const vec2 size = vec2(image->rect.width, image->rect.height) / image->pixels_per_unit;
    // A 200 x 100 rect at 100 pixels per unit is 2 x 1 units; pivot (0, 0) puts the box centre at
    // (1, 0.5).
    const vec2 off = (vec2(0.5f) - image->pivot) * size;
    bounds local{vec3(off, 0.0f), vec3(size * 0.5f, 0.0f)};
    return local.transformed(transform().local_to_world());
}

void sprite_renderer::billboards(const view_basis&, std::vector<billboard_batch>& out) const {
    if (!image || !image->tex) return;
    // Sprites lie in their object's x-y plane (they face -z, toward a default camera).
    const mat4& m = transform().local_to_world();
    const vec2 size = vec2(image->rect.width, image->rect.height) / image->pixels_per_unit;
    const vec2 lo = -image->pivot * size, hi = lo + size;
    billboard_batch b;
    // Reads slot 0 without cloning it; the result may be null.
    b.mat = shared_material();
    b.tex = image->tex;
    b.sorting_order = sorting_order;
    billboard_batch::quad q;
    const vec2 c[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    for (int i = 0; i < 4; ++i) q.corners[i] = vec3(m * vec4(c[i], 0.0f, 1.0f));
    vec4 uv = image->uv_rect();
    // Swapping texture coordinates mirrors the picture while the corners stay put, even with an
    // off-centre pivot.
    if (flip_x) std::swap(uv.x, uv.z);
    if (flip_y) std::swap(uv.y, uv.w);
    q.uv = uv;
    q.tint = color;
    b.quads.push_back(q);
    out.push_back(std::move(b));
}

}  // namespace engine
