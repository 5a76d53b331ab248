/*
 * Finds floor heights by sorting triangles into a grid over x and z and testing only those listed
 * in the query point's cell. add() collects the triangles, finish() builds the grid and at() reads
 * it; a triangle added later is not found until finish() runs again. The range starts_[c] to
 * starts_[c + 1] in cells_ holds the triangle indices of cell c. clear() empties it all, after
 * which at() returns the height it was given.
 */
#include "engine/nav/detour/surface_heights.h"

#include <algorithm>
#include <cmath>

namespace engine::detour {

void surface_heights::clear() {
    tris_.clear();
    cells_.clear();
    starts_.clear();
    width_ = height_ = 0;
}

void surface_heights::add(const vec3& a, const vec3& b, const vec3& c) {
    tris_.push_back({a, b, c});
}

void surface_heights::finish() {
    cells_.clear();
    starts_.clear();
    if (tris_.empty()) return;
    vec2 lo(infinity), hi(-infinity);
    for (const tri& t : tris_)
        for (const vec3* v : {&t.a, &t.b, &t.c}) {
            lo = glm::min(lo, vec2(v->x, v->z));
            hi = glm::max(hi, vec2(v->x, v->z));
        }
    origin_ = lo;
    // The extra column gives the upper edge a cell of its own: 8 m across with 4 m cells makes 3
    // columns.
    width_ = static_cast<int>(std::floor((hi.x - lo.x) / cell)) + 1;
    height_ = static_cast<int>(std::floor((hi.y - lo.y) / cell)) + 1;
    // Two passes (count, then fill) keep the grid in two flat arrays.
    std::vector<std::uint32_t> count(static_cast<std::size_t>(width_ * height_) + 1, 0);
    // A triangle is listed in every cell its bounding box touches, so at() has to look in one cell
    // only.
    auto span = [&](const tri& t, int& x0, int& x1, int& z0, int& z1) {
        const float minx = std::min({t.a.x, t.b.x, t.c.x}), maxx = std::max({t.a.x, t.b.x, t.c.x});
        const float minz = std::min({t.a.z, t.b.z, t.c.z}), maxz = std::max({t.a.z, t.b.z, t.c.z});
        x0 = std::clamp(static_cast<int>((minx - origin_.x) / cell), 0, width_ - 1);
        x1 = std::clamp(static_cast<int>((maxx - origin_.x) / cell), 0, width_ - 1);
        z0 = std::clamp(static_cast<int>((minz - origin_.y) / cell), 0, height_ - 1);
        z1 = std::clamp(static_cast<int>((maxz - origin_.y) / cell), 0, height_ - 1);
    };
    int x0, x1, z0, z1;
    for (const tri& t : tris_) {
        span(t, x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) ++count[static_cast<std::size_t>(z * width_ + x)];
    }
    starts_.assign(count.size(), 0);
    // A running sum: counts 2, 0, 3 give starts 0, 2, 2, 5. The last entry closes the final cell's
    // range.
    for (std::size_t i = 1; i < count.size(); ++i) starts_[i] = starts_[i - 1] + count[i - 1];
    cells_.assign(starts_.back(), 0);
    // Write positions that advance as cells fill, so starts_ itself stays intact.
    std::vector<std::uint32_t> fill(starts_.begin(), starts_.end() - 1);
    for (std::size_t i = 0; i < tris_.size(); ++i) {
        span(tris_[i], x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                cells_[fill[static_cast<std::size_t>(z * width_ + x)]++] =
                    static_cast<std::uint32_t>(i);
    }
}

float surface_heights::at(const vec3& p, float reach) const {
    if (starts_.empty()) return p.y;
    // Tested before the conversion: a point far off the grid has no int cell.
    const float fx = std::floor((p.x - origin_.x) / cell);
    const float fz = std::floor((p.z - origin_.y) / cell);
    // Negated so that NaN leaves here as well.
    if (!(fx >= 0.0f && fz >= 0.0f && fx < static_cast<float>(width_) &&
          fz < static_cast<float>(height_)))
        return p.y;
    const int x = static_cast<int>(fx);
    const int z = static_cast<int>(fz);
    const std::size_t c = static_cast<std::size_t>(z * width_ + x);
    // Starting from reach makes it a strict limit. Where floors overlap the nearest wins: from
    // 3.1, floors at 0 and 3 give 3.
    float best = p.y, best_gap = reach;
    for (std::uint32_t k = starts_[c]; k < starts_[c + 1]; ++k) {
        const tri& t = tris_[cells_[k]];
        // Barycentric weights of p in the triangle's footprint.
        const float d = (t.b.z - t.c.z) * (t.a.x - t.c.x) + (t.c.x - t.b.x) * (t.a.z - t.c.z);
        // A vertical or collapsed triangle has no footprint, and the weights would divide by zero.
        if (std::abs(d) < 1e-12f) continue;
        const float u = ((t.b.z - t.c.z) * (p.x - t.c.x) + (t.c.x - t.b.x) * (p.z - t.c.z)) / d;
        const float v = ((t.c.z - t.a.z) * (p.x - t.c.x) + (t.a.x - t.c.x) * (p.z - t.c.z)) / d;
        const float w = 1.0f - u - v;
        constexpr float edge = -1e-4f;  // points on a shared edge belong to both triangles
        if (u < edge || v < edge || w < edge) continue;
        const float y = u * t.a.y + v * t.b.y + w * t.c.y;
        const float gap = std::abs(y - p.y);
        if (gap < best_gap) {
            best_gap = gap;
            best = y;
        }
    }
    return best;
}

}  // namespace engine::detour
