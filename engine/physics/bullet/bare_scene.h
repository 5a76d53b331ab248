#pragma once
// The same kind of world as the physics layer builds, driven by plain Bullet calls: the
// yardstick the physics benchmark measures our layer against. Not used by the game.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine::physics_detail {

class bare_scene {
public:
    enum shape_kind { sphere, box, capsule };

    bare_scene();
    ~bare_scene();
    bare_scene(const bare_scene&) = delete;
    bare_scene& operator=(const bare_scene&) = delete;

    void add_mesh(const std::vector<vec3>& triangles);
    void add_static(shape_kind kind, const vec3& position, float size, bool trigger);
    void add_body(shape_kind kind, const vec3& position, float size, float mass);
    // One step, then every body's pose read back (as a renderer would).
    void step(float dt);
    // Colliders touching the sphere, by a Bullet contact test.
    std::size_t overlap_sphere(const vec3& center, float radius);
    // The same by the broadphase's box test and an exact test of each candidate's sphere or
    // box: the least an overlap query can do.
    std::size_t overlap_sphere_broadphase(const vec3& center, float radius);
    vec3 body_position(std::size_t i) const;
    // For forces computed outside the world, as a floating body's are.
    vec3 body_point(std::size_t i, const vec3& local) const;
    vec3 body_velocity_at(std::size_t i, const vec3& world_point) const;
    void apply_force_at(std::size_t i, const vec3& force, const vec3& world_point);

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

}  // namespace engine::physics_detail
