#include "engine/nav/detour/tile_mesh.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace engine::detour {

namespace {

constexpr int layers_per_tile = 4;  // room for stacked floors in one tile column
constexpr int max_obstacles = 1024;
constexpr int query_nodes = 4096;

// Layers are small and rebuilt from memory; storing them plainly is simpler than packing.
struct plain_compressor : dtTileCacheCompressor {
    int maxCompressedSize(const int size) override { return size; }
    dtStatus compress(const unsigned char* in, const int size, unsigned char* out,
                      const int max_size, int* out_size) override {
        if (size > max_size) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(out, in, static_cast<std::size_t>(size));
        *out_size = size;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* in, const int size, unsigned char* out,
                        const int max_size, int* out_size) override {
        if (size > max_size) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(out, in, static_cast<std::size_t>(size));
        *out_size = size;
        return DT_SUCCESS;
    }
};

// Turns the voxeliser's shifted areas back into ours, with the matching flags.
struct area_process : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* areas,
                 unsigned short* flags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            const int a = areas[i];
            if (a >= 1 && a <= nav_area_count) {
                areas[i] = static_cast<unsigned char>(a - 1);
                flags[i] = area_flag(a - 1);
            } else {
                areas[i] = 0;
                flags[i] = 0;
            }
        }
    }
};

// Recast reports through its context; only errors matter to us.
struct build_context : rcContext {
    build_context() : rcContext(false) {}
};

constexpr std::int64_t max_tile_slots = 1 << 14;  // tiles times layers a mesh may hold

// Tiles across x and z for the bounds, counted as the voxeliser counts its grid but without
// its conversions to int: sources far apart (a block at 1e38) give counts no int holds, and
// they must be refused before anything else counts with them.
std::pair<std::int64_t, std::int64_t> tile_counts(const float* bmin, const float* bmax, float cs,
                                                  int ts) {
    constexpr double cap = static_cast<double>(max_tile_slots) * 255.0;  // cells, past any use
    auto tiles = [&](int k) {
        const float cells = (bmax[k] - bmin[k]) / cs + 0.5f;  // may be infinite: it is float
        const auto n = static_cast<std::int64_t>(std::clamp(std::floor(double{cells}), 0.0, cap));
        return (n + ts - 1) / ts;
    };
    return {tiles(0), tiles(2)};
}

// The voxeliser stores heights in cells of a few bits and turns coordinates into ints, so the
// sources must fit in its range vertically as well as in the tile count across.
bool within_bounds(const float* bmin, const float* bmax, const nav_build_settings& s) {
    const double rise = (static_cast<double>(bmax[1]) - bmin[1] + s.agent_height) / s.cell_height;
    if (rise > RC_SPAN_MAX_HEIGHT) {
        log::warn("nav mesh: the walkable sources rise from y ", bmin[1], " to ", bmax[1],
                  ", past the ", RC_SPAN_MAX_HEIGHT, " cells of ", s.cell_height,
                  " m a mesh can hold; no mesh is built");
        return false;
    }
    return true;
}

struct rc_heightfield {
    rcHeightfield* p = rcAllocHeightfield();
    ~rc_heightfield() { rcFreeHeightField(p); }
};
struct rc_compact {
    rcCompactHeightfield* p = rcAllocCompactHeightfield();
    ~rc_compact() { rcFreeCompactHeightfield(p); }
};
struct rc_layers {
    rcHeightfieldLayerSet* p = rcAllocHeightfieldLayerSet();
    ~rc_layers() { rcFreeHeightfieldLayerSet(p); }
};

}  // namespace

struct tile_mesh::parts {
    dtTileCacheAlloc alloc;
    plain_compressor compressor;
    area_process process;
};

tile_mesh::tile_mesh() : parts_(std::make_unique<parts>()) {}

tile_mesh::~tile_mesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeTileCache(cache_);
    dtFreeNavMesh(mesh_);
}

int tile_mesh::polygon_count() const {
    if (!mesh_) return 0;
    int n = 0;
    const dtNavMesh* m = mesh_;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (t && t->header) n += t->header->polyCount;
    }
    return n;
}

void tile_mesh::update_obstacles(bool all) {
    if (!cache_) return;
    // Each call handles a bounded batch of tiles; a few calls settle any burst of changes.
    for (int i = 0; i < (all ? 64 : 1); ++i) {
        bool done = false;
        cache_->update(0.0f, mesh_, &done);
        if (done) break;
    }
}

bool tile_mesh::build(const nav_geometry& g, const nav_build_settings& s, nav_build_stats& st) {
    const auto t0 = std::chrono::steady_clock::now();
    st = nav_build_stats{};
    st.triangles = static_cast<int>(g.triangle_count());
    if (g.empty()) return false;

    float bmin[3] = {infinity, infinity, infinity}, bmax[3] = {-infinity, -infinity, -infinity};
    for (const vec3& v : g.vertices)
        for (int k = 0; k < 3; ++k) {
            if (!std::isfinite(v[k])) {
                log::warn("nav mesh: a walkable source has a corner at (", v.x, ", ", v.y, ", ",
                          v.z, "); no mesh is built");
                return false;
            }
            bmin[k] = std::min(bmin[k], v[k]);
            bmax[k] = std::max(bmax[k], v[k]);
        }
    if (!within_bounds(bmin, bmax, s)) return false;

    // Per-triangle areas, shifted up by one (0 = solid but not walkable).
    const float walkable_cos = std::cos(s.agent_slope * deg2rad);
    const std::size_t ntri = g.triangle_count();
    std::vector<unsigned char> tri_area(ntri, RC_NULL_AREA);
    for (std::size_t t = 0; t < ntri; ++t) {
        if (g.areas[t] == nav_geometry::blocked) continue;
        const vec3& a = g.vertices[g.indices[t * 3]];
        const vec3& b = g.vertices[g.indices[t * 3 + 1]];
        const vec3& c = g.vertices[g.indices[t * 3 + 2]];
        const vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        if (len > 1e-12f && n.y / len > walkable_cos)
            tri_area[t] =
                static_cast<unsigned char>(std::clamp(g.areas[t], 0, nav_area_count - 1) + 1);
    }

    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.agent_slope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agent_climb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.borderSize = cfg.walkableRadius + 3;
    // A layer's side is stored in a byte.
    cfg.tileSize = std::clamp(s.tile_size, 16, 255 - 2 * cfg.borderSize);
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    cfg.walkableHeight = std::max(cfg.walkableHeight, 3);
    // Recast puts a surface at the top of the voxel it falls in. Starting the grid half a
    // voxel low and lowering the result by as much centres that error on the true height.
    const float half_cell = cfg.ch * 0.5f;
    bmin[1] -= half_cell;
    bmax[1] += s.agent_height;  // room above the highest floor
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);

    const int ts = cfg.tileSize;
    const auto [tw64, th64] = tile_counts(bmin, bmax, cfg.cs, ts);
    if (tw64 * th64 * layers_per_tile > max_tile_slots) {
        log::warn("nav mesh: ", tw64, " x ", th64,
                  " tiles is too many; raise tile_size or cell_size");
        return false;
    }
    const int tw = static_cast<int>(tw64), th = static_cast<int>(th64);
    const float tcs = static_cast<float>(ts) * cfg.cs;
    const int tile_bits = std::min(
        static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(tw * th * layers_per_tile)))),
        14);

    heights_.clear();
    for (std::size_t t = 0; t < ntri; ++t)
        if (tri_area[t] != RC_NULL_AREA)
            heights_.add(g.vertices[g.indices[t * 3]], g.vertices[g.indices[t * 3 + 1]],
                         g.vertices[g.indices[t * 3 + 2]]);
    heights_.finish();
    reach_ = std::max(0.5f, s.agent_climb + s.cell_height);

    dtFreeNavMeshQuery(query_);
    dtFreeTileCache(cache_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    cache_ = nullptr;
    mesh_ = nullptr;

    dtTileCacheParams tcp{};
    rcVcopy(tcp.orig, bmin);
    tcp.cs = cfg.cs;
    tcp.ch = cfg.ch;
    tcp.width = ts;
    tcp.height = ts;
    tcp.walkableHeight = s.agent_height;
    tcp.walkableRadius = s.agent_radius;
    tcp.walkableClimb = s.agent_climb;
    tcp.maxSimplificationError = cfg.maxSimplificationError;
    tcp.maxTiles = tw * th * layers_per_tile;
    tcp.maxObstacles = max_obstacles;
    cache_ = dtAllocTileCache();
    if (!cache_ ||
        dtStatusFailed(cache_->init(&tcp, &parts_->alloc, &parts_->compressor, &parts_->process))) {
        log::warn("nav mesh: the tile cache could not be set up");
        return false;
    }

    dtNavMeshParams mp{};
    rcVcopy(mp.orig, bmin);
    mp.tileWidth = tcs;
    mp.tileHeight = tcs;
    mp.maxTiles = 1 << tile_bits;
    mp.maxPolys = 1 << (22 - tile_bits);
    mesh_ = dtAllocNavMesh();
    query_ = dtAllocNavMeshQuery();
    if (!mesh_ || dtStatusFailed(mesh_->init(&mp)) || !query_ ||
        dtStatusFailed(query_->init(mesh_, query_nodes))) {
        log::warn("nav mesh: the Detour mesh could not be set up");
        return false;
    }

    // Which triangles touch which tile (with its border), so each tile rasterises only its own.
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    std::vector<std::vector<int>> buckets(static_cast<std::size_t>(tw * th));
    for (std::size_t t = 0; t < ntri; ++t) {
        float lo[2] = {infinity, infinity}, hi[2] = {-infinity, -infinity};
        for (int k = 0; k < 3; ++k) {
            const vec3& v = g.vertices[g.indices[t * 3 + static_cast<std::size_t>(k)]];
            lo[0] = std::min(lo[0], v.x);
            hi[0] = std::max(hi[0], v.x);
            lo[1] = std::min(lo[1], v.z);
            hi[1] = std::max(hi[1], v.z);
        }
        const int x0 = std::max(0, static_cast<int>(std::floor((lo[0] - border - bmin[0]) / tcs)));
        const int x1 =
            std::min(tw - 1, static_cast<int>(std::floor((hi[0] + border - bmin[0]) / tcs)));
        const int z0 = std::max(0, static_cast<int>(std::floor((lo[1] - border - bmin[2]) / tcs)));
        const int z1 =
            std::min(th - 1, static_cast<int>(std::floor((hi[1] + border - bmin[2]) / tcs)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                buckets[static_cast<std::size_t>(z * tw + x)].push_back(static_cast<int>(t));
    }

    build_context ctx;
    std::vector<float> verts;
    std::vector<unsigned char> areas;
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) {
            const auto& bucket = buckets[static_cast<std::size_t>(ty * tw + tx)];
            if (bucket.empty()) continue;
            rcConfig tc = cfg;
            tc.bmin[0] = bmin[0] + static_cast<float>(tx) * tcs - border;
            tc.bmin[2] = bmin[2] + static_cast<float>(ty) * tcs - border;
            tc.bmax[0] = bmin[0] + static_cast<float>(tx + 1) * tcs + border;
            tc.bmax[2] = bmin[2] + static_cast<float>(ty + 1) * tcs + border;

            verts.clear();
            areas.clear();
            for (int t : bucket) {
                for (int k = 0; k < 3; ++k) {
                    const vec3& v = g.vertices[g.indices[static_cast<std::size_t>(t) * 3 +
                                                         static_cast<std::size_t>(k)]];
                    verts.insert(verts.end(), {v.x, v.y, v.z});
                }
                areas.push_back(tri_area[static_cast<std::size_t>(t)]);
            }

            rc_heightfield solid;
            if (!solid.p || !rcCreateHeightfield(&ctx, *solid.p, tc.width, tc.height, tc.bmin,
                                                 tc.bmax, tc.cs, tc.ch))
                continue;
            rcRasterizeTriangles(&ctx, verts.data(), areas.data(), static_cast<int>(areas.size()),
                                 *solid.p, tc.walkableClimb);
            rcFilterLowHangingWalkableObstacles(&ctx, tc.walkableClimb, *solid.p);
            rcFilterLedgeSpans(&ctx, tc.walkableHeight, tc.walkableClimb, *solid.p);
            rcFilterWalkableLowHeightSpans(&ctx, tc.walkableHeight, *solid.p);

            rc_compact chf;
            if (!chf.p || !rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb,
                                                     *solid.p, *chf.p))
                continue;
            if (!rcErodeWalkableArea(&ctx, tc.walkableRadius, *chf.p)) continue;
            rc_layers lset;
            if (!lset.p ||
                !rcBuildHeightfieldLayers(&ctx, *chf.p, tc.borderSize, tc.walkableHeight, *lset.p))
                continue;

            for (int i = 0; i < std::min(lset.p->nlayers, layers_per_tile); ++i) {
                const rcHeightfieldLayer& layer = lset.p->layers[i];
                dtTileCacheLayerHeader header{};
                header.magic = DT_TILECACHE_MAGIC;
                header.version = DT_TILECACHE_VERSION;
                header.tx = tx;
                header.ty = ty;
                header.tlayer = i;
                dtVcopy(header.bmin, layer.bmin);
                dtVcopy(header.bmax, layer.bmax);
                header.bmin[1] -= half_cell;
                header.bmax[1] -= half_cell;
                header.width = static_cast<unsigned char>(layer.width);
                header.height = static_cast<unsigned char>(layer.height);
                header.minx = static_cast<unsigned char>(layer.minx);
                header.maxx = static_cast<unsigned char>(layer.maxx);
                header.miny = static_cast<unsigned char>(layer.miny);
                header.maxy = static_cast<unsigned char>(layer.maxy);
                header.hmin = static_cast<unsigned short>(layer.hmin);
                header.hmax = static_cast<unsigned short>(layer.hmax);
                unsigned char* data = nullptr;
                int size = 0;
                if (dtStatusFailed(dtBuildTileCacheLayer(&parts_->compressor, &header,
                                                         layer.heights, layer.areas, layer.cons,
                                                         &data, &size)))
                    continue;
                if (dtStatusFailed(
                        cache_->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                    dtFree(data);
                    continue;
                }
            }
            if (lset.p->nlayers > layers_per_tile)
                log::warn("nav mesh: tile ", tx, ",", ty, " has ", lset.p->nlayers,
                          " floors; only ", layers_per_tile, " are kept");
        }

    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) cache_->buildNavMeshTilesAt(tx, ty, mesh_);

    int tiles = 0;
    for (int i = 0; i < mesh_->getMaxTiles(); ++i) {
        const dtMeshTile* t = static_cast<const dtNavMesh*>(mesh_)->getTile(i);
        if (t && t->header && t->header->polyCount > 0) ++tiles;
    }
    st.tiles = tiles;
    st.polygons = polygon_count();
    st.build_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return st.polygons > 0;
}

}  // namespace engine::detour
