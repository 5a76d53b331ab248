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

struct triangle_corners {
    const vec3& a;
    const vec3& b;
    const vec3& c;
};

triangle_corners corners(const nav_geometry& g, std::size_t t) {
    return {g.vertices[g.indices[t * 3]], g.vertices[g.indices[t * 3 + 1]],
            g.vertices[g.indices[t * 3 + 2]]};
}

// The box around every corner; false (with a warning) on a corner that is not a number.
bool read_bounds(const nav_geometry& g, float* bmin, float* bmax) {
    for (int k = 0; k < 3; ++k) {
        bmin[k] = infinity;
        bmax[k] = -infinity;
    }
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
    return true;
}

// Per-triangle areas, shifted up by one (0 = solid but not walkable).
std::vector<unsigned char> walkable_areas(const nav_geometry& g, const nav_build_settings& s) {
    const float walkable_cos = std::cos(s.agent_slope * deg2rad);
    const std::size_t ntri = g.triangle_count();
    std::vector<unsigned char> tri_area(ntri, RC_NULL_AREA);
    for (std::size_t t = 0; t < ntri; ++t) {
        if (g.areas[t] == nav_geometry::blocked) continue;
        const auto [a, b, c] = corners(g, t);
        const vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        if (len > 1e-12f && n.y / len > walkable_cos)
            tri_area[t] =
                static_cast<unsigned char>(std::clamp(g.areas[t], 0, nav_area_count - 1) + 1);
    }
    return tri_area;
}

// The voxeliser's settings for one tile of the whole grid, whose box it holds.
rcConfig make_config(const nav_build_settings& s, const float* bmin, const float* bmax) {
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
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    // Recast puts a surface at the top of the voxel it falls in. Starting the grid half a
    // voxel low and lowering the result by as much centres that error on the true height.
    cfg.bmin[1] -= cfg.ch * 0.5f;
    cfg.bmax[1] += s.agent_height;  // room above the highest floor
    return cfg;
}

struct tile_grid {
    int tw = 0, th = 0;   // tiles across x and z
    float tcs = 0.0f;     // a tile's side, metres
    float border = 0.0f;  // metres each tile reaches into its neighbours
    int tile_bits = 0;    // bits of a polygon reference that name the tile
};

// False (with a warning) when the box needs more tiles than a mesh may hold.
bool lay_out_tiles(const rcConfig& cfg, tile_grid& grid) {
    const int ts = cfg.tileSize;
    const auto [tw64, th64] = tile_counts(cfg.bmin, cfg.bmax, cfg.cs, ts);
    if (tw64 * th64 * layers_per_tile > max_tile_slots) {
        log::warn("nav mesh: ", tw64, " x ", th64,
                  " tiles is too many; raise tile_size or cell_size");
        return false;
    }
    grid.tw = static_cast<int>(tw64);
    grid.th = static_cast<int>(th64);
    grid.tcs = static_cast<float>(ts) * cfg.cs;
    grid.border = static_cast<float>(cfg.borderSize) * cfg.cs;
    grid.tile_bits = std::min(static_cast<int>(dtIlog2(dtNextPow2(
                                  static_cast<unsigned>(grid.tw * grid.th * layers_per_tile)))),
                              14);
    return true;
}

}  // namespace

struct tile_mesh::parts {
    dtTileCacheAlloc alloc;
    plain_compressor compressor;
    area_process process;
};

namespace {

bool make_cache(const rcConfig& cfg, const tile_grid& grid, const nav_build_settings& s,
                tile_mesh::parts& parts, dtTileCache*& cache) {
    dtTileCacheParams tcp{};
    rcVcopy(tcp.orig, cfg.bmin);
    tcp.cs = cfg.cs;
    tcp.ch = cfg.ch;
    tcp.width = cfg.tileSize;
    tcp.height = cfg.tileSize;
    tcp.walkableHeight = s.agent_height;
    tcp.walkableRadius = s.agent_radius;
    tcp.walkableClimb = s.agent_climb;
    tcp.maxSimplificationError = cfg.maxSimplificationError;
    tcp.maxTiles = grid.tw * grid.th * layers_per_tile;
    tcp.maxObstacles = max_obstacles;
    cache = dtAllocTileCache();
    if (!cache ||
        dtStatusFailed(cache->init(&tcp, &parts.alloc, &parts.compressor, &parts.process))) {
        log::warn("nav mesh: the tile cache could not be set up");
        return false;
    }
    return true;
}

bool make_detour(const rcConfig& cfg, const tile_grid& grid, dtNavMesh*& mesh,
                 dtNavMeshQuery*& query) {
    dtNavMeshParams mp{};
    rcVcopy(mp.orig, cfg.bmin);
    mp.tileWidth = grid.tcs;
    mp.tileHeight = grid.tcs;
    mp.maxTiles = 1 << grid.tile_bits;
    mp.maxPolys = 1 << (22 - grid.tile_bits);
    mesh = dtAllocNavMesh();
    query = dtAllocNavMeshQuery();
    if (!mesh || dtStatusFailed(mesh->init(&mp)) || !query ||
        dtStatusFailed(query->init(mesh, query_nodes))) {
        log::warn("nav mesh: the Detour mesh could not be set up");
        return false;
    }
    return true;
}

// Which triangles touch which tile (with its border), so each tile rasterises only its own.
std::vector<std::vector<int>> bucket_triangles(const nav_geometry& g, const rcConfig& cfg,
                                               const tile_grid& grid) {
    const float* bmin = cfg.bmin;
    std::vector<std::vector<int>> buckets(static_cast<std::size_t>(grid.tw * grid.th));
    for (std::size_t t = 0; t < g.triangle_count(); ++t) {
        float lo[2] = {infinity, infinity}, hi[2] = {-infinity, -infinity};
        for (int k = 0; k < 3; ++k) {
            const vec3& v = g.vertices[g.indices[t * 3 + static_cast<std::size_t>(k)]];
            lo[0] = std::min(lo[0], v.x);
            hi[0] = std::max(hi[0], v.x);
            lo[1] = std::min(lo[1], v.z);
            hi[1] = std::max(hi[1], v.z);
        }
        auto cell = [&](float at, float origin) {
            return static_cast<int>(std::floor((at - origin) / grid.tcs));
        };
        const int x0 = std::max(0, cell(lo[0] - grid.border, bmin[0]));
        const int x1 = std::min(grid.tw - 1, cell(hi[0] + grid.border, bmin[0]));
        const int z0 = std::max(0, cell(lo[1] - grid.border, bmin[2]));
        const int z1 = std::min(grid.th - 1, cell(hi[1] + grid.border, bmin[2]));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                buckets[static_cast<std::size_t>(z * grid.tw + x)].push_back(static_cast<int>(t));
    }
    return buckets;
}

// The whole grid's settings narrowed to one tile and its border.
rcConfig tile_config(const rcConfig& cfg, const tile_grid& grid, int tx, int ty) {
    rcConfig tc = cfg;
    tc.bmin[0] = cfg.bmin[0] + static_cast<float>(tx) * grid.tcs - grid.border;
    tc.bmin[2] = cfg.bmin[2] + static_cast<float>(ty) * grid.tcs - grid.border;
    tc.bmax[0] = cfg.bmin[0] + static_cast<float>(tx + 1) * grid.tcs + grid.border;
    tc.bmax[2] = cfg.bmin[2] + static_cast<float>(ty + 1) * grid.tcs + grid.border;
    return tc;
}

// Voxelises one tile's triangles into its floor layers; false when Recast gave up on it.
bool rasterise_tile(build_context& ctx, const nav_geometry& g,
                    const std::vector<unsigned char>& tri_area, const std::vector<int>& bucket,
                    const rcConfig& tc, rc_layers& lset) {
    std::vector<float> verts;
    std::vector<unsigned char> areas;
    for (int t : bucket) {
        const auto [a, b, c] = corners(g, static_cast<std::size_t>(t));
        for (const vec3* v : {&a, &b, &c}) verts.insert(verts.end(), {v->x, v->y, v->z});
        areas.push_back(tri_area[static_cast<std::size_t>(t)]);
    }

    rc_heightfield solid;
    if (!solid.p ||
        !rcCreateHeightfield(&ctx, *solid.p, tc.width, tc.height, tc.bmin, tc.bmax, tc.cs, tc.ch))
        return false;
    rcRasterizeTriangles(&ctx, verts.data(), areas.data(), static_cast<int>(areas.size()), *solid.p,
                         tc.walkableClimb);
    rcFilterLowHangingWalkableObstacles(&ctx, tc.walkableClimb, *solid.p);
    rcFilterLedgeSpans(&ctx, tc.walkableHeight, tc.walkableClimb, *solid.p);
    rcFilterWalkableLowHeightSpans(&ctx, tc.walkableHeight, *solid.p);

    rc_compact chf;
    if (!chf.p ||
        !rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb, *solid.p, *chf.p))
        return false;
    if (!rcErodeWalkableArea(&ctx, tc.walkableRadius, *chf.p)) return false;
    return lset.p &&
           rcBuildHeightfieldLayers(&ctx, *chf.p, tc.borderSize, tc.walkableHeight, *lset.p);
}

// Hands a tile's floor layers to the cache, lowered by the half voxel the grid started low.
void add_layers(const rcHeightfieldLayerSet& lset, int tx, int ty, float half_cell,
                tile_mesh::parts& parts, dtTileCache& cache) {
    for (int i = 0; i < std::min(lset.nlayers, layers_per_tile); ++i) {
        const rcHeightfieldLayer& layer = lset.layers[i];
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
        if (dtStatusFailed(dtBuildTileCacheLayer(&parts.compressor, &header, layer.heights,
                                                 layer.areas, layer.cons, &data, &size)))
            continue;
        if (dtStatusFailed(cache.addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
            dtFree(data);
    }
    if (lset.nlayers > layers_per_tile)
        log::warn("nav mesh: tile ", tx, ",", ty, " has ", lset.nlayers, " floors; only ",
                  layers_per_tile, " are kept");
}

int live_tiles(const dtNavMesh& mesh) {
    int tiles = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (t && t->header && t->header->polyCount > 0) ++tiles;
    }
    return tiles;
}

}  // namespace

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

    float bmin[3], bmax[3];
    if (!read_bounds(g, bmin, bmax) || !within_bounds(bmin, bmax, s)) return false;
    const std::vector<unsigned char> tri_area = walkable_areas(g, s);
    const rcConfig cfg = make_config(s, bmin, bmax);
    tile_grid grid;
    if (!lay_out_tiles(cfg, grid)) return false;

    heights_.clear();
    for (std::size_t t = 0; t < tri_area.size(); ++t)
        if (tri_area[t] != RC_NULL_AREA) {
            const auto [a, b, c] = corners(g, t);
            heights_.add(a, b, c);
        }
    heights_.finish();
    reach_ = std::max(0.5f, s.agent_climb + s.cell_height);

    dtFreeNavMeshQuery(query_);
    dtFreeTileCache(cache_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    cache_ = nullptr;
    mesh_ = nullptr;
    if (!make_cache(cfg, grid, s, *parts_, cache_) || !make_detour(cfg, grid, mesh_, query_))
        return false;

    const std::vector<std::vector<int>> buckets = bucket_triangles(g, cfg, grid);
    build_context ctx;
    for (int ty = 0; ty < grid.th; ++ty)
        for (int tx = 0; tx < grid.tw; ++tx) {
            const auto& bucket = buckets[static_cast<std::size_t>(ty * grid.tw + tx)];
            if (bucket.empty()) continue;
            rc_layers lset;
            if (!rasterise_tile(ctx, g, tri_area, bucket, tile_config(cfg, grid, tx, ty), lset))
                continue;
            add_layers(*lset.p, tx, ty, cfg.ch * 0.5f, *parts_, *cache_);
        }
    for (int ty = 0; ty < grid.th; ++ty)
        for (int tx = 0; tx < grid.tw; ++tx) cache_->buildNavMeshTilesAt(tx, ty, mesh_);

    st.tiles = live_tiles(*mesh_);
    st.polygons = polygon_count();
    st.build_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return st.polygons > 0;
}

}  // namespace engine::detour
