/*
 * Turns a surface's plane, box or triangle list into world-space triangles for the mesh build.
 * gather settles the area first, then sends each local triangle through one helper that transforms
 * it and corrects its winding before add_triangle stores it. Enabling or disabling a surface only
 * notifies the nav world.
 */
#include "engine/nav/nav_surface.h"

#include <array>

#include "engine/core/log.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_types.h"
#include "engine/nav/nav_world.h"
#include "engine/scene/world.h"

namespace engine {

// Corners are not shared: each call adds three vertices, so the second triangle gets indices 3, 4
// and 5.
void nav_geometry::add_triangle(const vec3& a, const vec3& b, const vec3& c, int area) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
    areas.push_back(area);
}

void nav_surface::on_enable() { world().system<nav_world>().surface_changed(); }
void nav_surface::on_disable() {
    if (auto* nav = world().find_system<nav_world>()) nav->surface_changed();
}

void nav_surface::gather(nav_geometry& out) const {
    int a = area;
    if (a < 0 || a >= nav_area_count) {
        log::warn("nav_surface on '", owner().name, "': area ", a, " is outside 0..",
                  nav_area_count - 1, "; using 0");
        a = 0;
    }
    // This comes after the range check because blocked is -1 itself: an area field of -1 becomes
    // 0, and only walkable = false blocks.
    if (!walkable) a = nav_geometry::blocked;
    const mat4& m = transform().local_to_world();
    auto world_point = [&](const vec3& p) { return vec3(m * vec4(p, 1.0f)); };
    // A reflecting scale turns the winding inside out; swap two corners to keep faces out.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    // Winding decides walkability, since walkable_areas keeps only triangles whose normal points
    // up steeply enough.
    auto add = [&](const vec3& p0, const vec3& p1, const vec3& p2) {
        const vec3 w0 = world_point(p0), w1 = world_point(p1), w2 = world_point(p2);
        if (mirrored)
            out.add_triangle(w0, w2, w1, a);
        else
            out.add_triangle(w0, w1, w2, a);
    };
    const vec3 h = size * 0.5f;
    if (shape == "plane") {
        const vec3 c = center;
        const vec3 p00 = c + vec3(-h.x, 0, -h.z), p10 = c + vec3(h.x, 0, -h.z);
        const vec3 p01 = c + vec3(-h.x, 0, h.z), p11 = c + vec3(h.x, 0, h.z);
        // Both halves wind so that their normal is +y; size.y plays no part in a plane.
        add(p00, p01, p11);
        add(p00, p11, p10);
    } else if (shape == "box") {
        // Corner i has x from bit 0, y from bit 1, z from bit 2.
        std::array<vec3, 8> k;
        // Corner 6 is binary 110, so it lies at low x, high y and high z.
        for (int i = 0; i < 8; ++i)
            k[static_cast<std::size_t>(i)] =
                center + vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        // Each face as four corners going round so that the normal points outward.
        static constexpr int faces[6][4] = {
            {2, 6, 7, 3},  // +y
            {0, 1, 5, 4},  // -y
            {1, 3, 7, 5},  // +x
            {0, 4, 6, 2},  // -x
            {4, 5, 7, 6},  // +z
            {0, 2, 3, 1},  // -z
        };
        // The diagonal from the first to the third corner splits a face into two triangles of the
        // same winding.
        for (const auto& f : faces) {
            const vec3& q0 = k[static_cast<std::size_t>(f[0])];
            const vec3& q1 = k[static_cast<std::size_t>(f[1])];
            const vec3& q2 = k[static_cast<std::size_t>(f[2])];
            const vec3& q3 = k[static_cast<std::size_t>(f[3])];
            add(q0, q1, q2);
            add(q0, q2, q3);
        }
    } else if (shape == "mesh") {
        if (triangles.size() % 3 != 0)
            log::warn("nav_surface on '", owner().name, "': ", triangles.size(),
                      " points is not a whole number of triangles; the rest is ignored");
        // With 7 points, i takes 0 and 3 and the last point is dropped; adding 2 to i rather than
        // subtracting from the unsigned size keeps short lists from wrapping.
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
            add(triangles[i], triangles[i + 1], triangles[i + 2]);
    } else {
        log::warn("nav_surface on '", owner().name, "': unknown shape '", shape, "'");
    }
}

}  // namespace engine
