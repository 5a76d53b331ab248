/*
 * Keeps a mesh's bounds, version and id, computes its normals, and builds the stock shapes. Each
 * shape is made with a shape_builder: vertex adds corners with their normals, tri and quad join
 * them and settle the winding, and done hands over the finished mesh. The round shapes describe a
 * profile as rings and let revolve turn it about y. builtin runs a maker on the first request for
 * a shape and afterwards returns the same mesh from its table.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/render/texture.h"

namespace engine {

mesh::mesh() : id_(detail::next_gpu_id()) {}

// The copy draws its own id, and its version starts again at 1, so it counts as a separate mesh to
// anything keyed by id. The bounds are copied, so changed() need not be called.
mesh::mesh(const mesh& o)
    : name(o.name),
      positions(o.positions),
      normals(o.normals),
      uvs(o.uvs),
      colours(o.colours),
      submeshes(o.submeshes),
      bone_weights(o.bone_weights),
      bind_poses(o.bind_poses),
      blend_shapes(o.blend_shapes),
      bounds_(o.bounds_),
      id_(detail::next_gpu_id()) {}

mesh::~mesh() { detail::released_gpu_ids().push_back(id_); }

int mesh::blend_shape_index(std::string_view shape_name) const {
    for (std::size_t i = 0; i < blend_shapes.size(); ++i)
        if (blend_shapes[i].name == shape_name) return static_cast<int>(i);
    return -1;
}

// The version goes up even when the mesh is empty. The bounds are stored as centre and half size:
// corners at 0 and 2 on an axis give centre 1 and extent 1.
void mesh::changed() {
    ++version_;
    if (positions.empty()) {
        bounds_ = {};
        return;
    }
    vec3 lo = positions[0], hi = positions[0];
    for (const vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds_ = bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// The cross products are summed before normalising, and their length is twice the triangle's area,
// so large triangles weigh more. Corners that share a vertex are smoothed together; a vertex used
// by no triangle, or only by flat ones, gets the up vector. Indices must lie within positions.
void mesh::recalculate_normals() {
    normals.assign(positions.size(), vec3(0.0f));
    for (const auto& sub : submeshes)
        for (std::size_t i = 0; i + 2 < sub.size(); i += 3) {
            const vec3 &a = positions[sub[i]], &b = positions[sub[i + 1]],
                       &c = positions[sub[i + 2]];
            // Clockwise triangles seen from the front (left-handed axes).
            const vec3 n = glm::cross(b - a, c - a);
            for (int k = 0; k < 3; ++k) normals[sub[i + static_cast<std::size_t>(k)]] += n;
        }
    for (vec3& n : normals) {
        const float len = glm::length(n);
        n = len > 0.0f ? n / len : vec3(0, 1, 0);
    }
    changed();
}

namespace {

// Builds shapes vertex by vertex; triangles are wound to face along their vertices' normals.
struct shape_builder {
    std::shared_ptr<mesh> m = std::make_shared<mesh>();
    std::vector<std::uint32_t> tris;

    std::uint32_t vertex(const vec3& p, const vec3& n, const vec2& uv) {
        m->positions.push_back(p);
        m->normals.push_back(n);
        m->uvs.push_back(uv);
        return static_cast<std::uint32_t>(m->positions.size() - 1);
    }
    // Callers may give the corners in either order, as the sum of the three normals decides which
    // side is the front. The vertices must have been added already.
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& P = m->positions;
        const vec3 face = glm::cross(P[b] - P[a], P[c] - P[a]);
        const vec3 want = m->normals[a] + m->normals[b] + m->normals[c];
        if (glm::dot(face, face) < 1e-14f) return;  // degenerate (a pole)
        if (glm::dot(face, want) < 0.0f) std::swap(b, c);
        tris.insert(tris.end(), {a, b, c});
    }
    // Corners must go round the edge, since the quad is split along a to c.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    // Moves the triangles out and gives the mesh away, so a builder serves for one shape.
    std::shared_ptr<mesh> done(std::string name) {
        m->name = std::move(name);
        m->submeshes.push_back(std::move(tris));
        m->changed();
        return m;
    }
};

std::shared_ptr<mesh> make_cube() {
    shape_builder b;
    const vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float s : {1.0f, -1.0f}) {
            // Each face has four vertices of its own, 24 in all, because a shared corner could
            // hold only one normal and one uv. For s = -1 the corners run the wrong way round,
            // which tri puts right.
            const vec3 n = axes[a] * s;
            const vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
            const vec3 c = n * 0.5f;
            auto v0 = b.vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
            auto v1 = b.vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
            auto v2 = b.vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
            auto v3 = b.vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
            b.quad(v0, v1, v2, v3);
        }
    return b.done("Cube");
}

// A surface of revolution about y: rings of (radius, y, normal) profiles.
struct ring {
    float radius, y;
    vec2 normal;  // (outward, up)
    float v;
};

void revolve(shape_builder& b, const std::vector<ring>& rings, int segments) {
    std::vector<std::uint32_t> prev;
    for (const ring& r : rings) {
        std::vector<std::uint32_t> cur;
        // Runs to segments inclusive: the last vertex lies on the first but has u = 1 instead of
        // 0, so the texture doesn't run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float a = u * 2.0f * pi;
            const vec3 dir(std::sin(a), 0.0f, std::cos(a));
            const vec3 n = glm::normalize(dir * r.normal.x + vec3(0, r.normal.y, 0));
            cur.push_back(b.vertex(dir * r.radius + vec3(0, r.y, 0), n, {u, r.v}));
        }
        // Each ring is joined to the one before it, so the order of the rings sets the surface.
        // Where a ring shrinks to a pole, tri drops the flat half of each quad.
        if (!prev.empty())
            for (int s = 0; s < segments; ++s) {
                const auto i = static_cast<std::size_t>(s);
                b.quad(prev[i], prev[i + 1], cur[i + 1], cur[i]);
            }
        prev = std::move(cur);
    }
}

std::vector<ring> hemisphere_rings(float radius, float centre_y, bool top, int steps, float v0,
                                   float v1) {
    std::vector<ring> out;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        // Bottom: from the pole up to the equator; top: from the equator up to the pole.
        const float ang = top ? t * pi * 0.5f : -pi * 0.5f + t * pi * 0.5f;
        out.push_back(ring{radius * std::cos(ang), centre_y + radius * std::sin(ang),
                           vec2(std::cos(ang), std::sin(ang)), v0 + (v1 - v0) * t});
    }
    return out;
}

std::shared_ptr<mesh> make_sphere() {
    shape_builder b;
    std::vector<ring> rings;
    const int steps = 16;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        // In floats the cosine at a pole is only nearly 0, so the ring there keeps a tiny radius;
        // tri tests against a small area for that reason.
        const float ang = -pi * 0.5f + t * pi;
        rings.push_back(ring{0.5f * std::cos(ang), 0.5f * std::sin(ang),
                             vec2(std::cos(ang), std::sin(ang)), t});
    }
    revolve(b, rings, 24);
    return b.done("Sphere");
}

std::shared_ptr<mesh> make_capsule() {
    shape_builder b;
    auto rings = hemisphere_rings(0.5f, -0.5f, false, 8, 0.0f, 0.25f);
    auto top = hemisphere_rings(0.5f, 0.5f, true, 8, 0.75f, 1.0f);
    // The bottom half ends at y = -0.5 and the top half starts at y = 0.5, both with radius 0.5,
    // so revolve joins these two rings into the straight side, with v from 0.25 to 0.75.
    rings.insert(rings.end(), top.begin(), top.end());
    revolve(b, rings, 24);
    return b.done("Capsule");
}

std::shared_ptr<mesh> make_cylinder() {
    shape_builder b;
    revolve(b, {ring{0.5f, -1.0f, {1, 0}, 0.0f}, ring{0.5f, 1.0f, {1, 0}, 1.0f}}, 24);
    for (float s : {1.0f, -1.0f}) {
        // The caps get their own rim vertices because their normals point along y, while those of
        // the side point outward.
        const vec3 n(0, s, 0);
        const auto centre = b.vertex(vec3(0, s, 0), n, {0.5f, 0.5f});
        std::vector<std::uint32_t> rim;
        for (int i = 0; i <= 24; ++i) {
            const float a = static_cast<float>(i) / 24.0f * 2.0f * pi;
            rim.push_back(b.vertex(vec3(0.5f * std::sin(a), s, 0.5f * std::cos(a)), n,
                                   {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}));
        }
        for (std::size_t i = 0; i + 1 < rim.size(); ++i) b.tri(centre, rim[i], rim[i + 1]);
    }
    return b.done("Cylinder");
}

std::shared_ptr<mesh> make_plane() {
    shape_builder b;
    const int n = 10;
    std::vector<std::uint32_t> idx;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            const float u = static_cast<float>(x) / n, v = static_cast<float>(z) / n;
            // Position and uv fall together, from x = 5 with u = 1 to x = -5 with u = 0, so the
            // texture runs along +x and +z.
            idx.push_back(b.vertex(vec3(5.0f - u * 10.0f, 0.0f, 5.0f - v * 10.0f), {0, 1, 0},
                                   {1.0f - u, 1.0f - v}));
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const auto i = static_cast<std::size_t>(z * (n + 1) + x);
            // A row has n + 1 = 11 vertices, so the first cell uses 0, 1, 12 and 11, in order
            // round its edge.
            b.quad(idx[i], idx[i + 1], idx[i + n + 2], idx[i + n + 1]);
        }
    return b.done("Plane");
}

std::shared_ptr<mesh> make_quad() {
    shape_builder b;
    const vec3 n(0, 0, -1);
    auto v0 = b.vertex({-0.5f, -0.5f, 0}, n, {0, 0});
    auto v1 = b.vertex({0.5f, -0.5f, 0}, n, {1, 0});
    auto v2 = b.vertex({0.5f, 0.5f, 0}, n, {1, 1});
    auto v3 = b.vertex({-0.5f, 0.5f, 0}, n, {0, 1});
    b.quad(v0, v1, v2, v3);
    return b.done("Quad");
}

}  // namespace

// Names match in any case. The table and the callers share one mesh, so a change to it shows
// wherever the shape is used; copy it before editing. Unknown names aren't stored.
std::shared_ptr<mesh> mesh::builtin(std::string_view shape) {
    static std::unordered_map<std::string, std::shared_ptr<mesh>> made;
    std::string key(shape);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (auto it = made.find(key); it != made.end()) return it->second;
    std::shared_ptr<mesh> m;
    if (key == "cube")
        m = make_cube();
    else if (key == "sphere")
        m = make_sphere();
    else if (key == "capsule")
        m = make_capsule();
    else if (key == "cylinder")
        m = make_cylinder();
    else if (key == "plane")
        m = make_plane();
    else if (key == "quad")
        m = make_quad();
    if (m) made.emplace(key, m);
    return m;
}

}  // namespace engine
