#pragma once
// The Recast/Detour side of the nav mesh: voxelises the gathered triangles into tile cache
// layers, keeps the tile cache (so obstacles can be cut in and out) and the Detour mesh it
// rebuilds, and a query object for samples and paths.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <memory>

#include "engine/nav/detour/surface_heights.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_types.h"

namespace engine::detour {

// Poly areas in the built mesh are our area numbers 0..15 and their flags 1 << area; the
// voxeliser sees them shifted up by one, since its area 0 means "not walkable".
inline unsigned short area_flag(int area) { return static_cast<unsigned short>(1u << area); }

class tile_mesh {
public:
    tile_mesh();
    ~tile_mesh();
    tile_mesh(const tile_mesh&) = delete;
    tile_mesh& operator=(const tile_mesh&) = delete;

    // False (with a warning) when nothing walkable came out.
    bool build(const nav_geometry& geometry, const nav_build_settings& settings,
               nav_build_stats& stats);

    dtNavMesh* mesh() const { return mesh_; }
    dtNavMeshQuery* query() const { return query_; }
    dtTileCache* cache() const { return cache_; }

    // Applies queued obstacle changes to the mesh; with `all`, until none are left.
    void update_obstacles(bool all);
    int polygon_count() const;
    // The true floor height under a mesh point (see surface_heights).
    float floor_height(const vec3& p) const { return heights_.at(p, reach_); }
    vec3 on_floor(const vec3& p) const { return vec3(p.x, floor_height(p), p.z); }

    struct parts;

private:
    std::unique_ptr<parts> parts_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtTileCache* cache_ = nullptr;
    surface_heights heights_;
    float reach_ = 0.5f;  // metres the mesh may be off the floor and still be corrected
};

}  // namespace engine::detour
