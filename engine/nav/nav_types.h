#pragma once
// Plain navigation values shared by the nav mesh, its agents and its users.
#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace engine {

// Areas are 0..15; a mask has bit (1 << area) set for each area it admits. Area 0 is the
// ordinary walkable ground.
inline constexpr int nav_area_count = 16;
inline constexpr int nav_all_areas = -1;

// How the nav mesh is voxelised and which agent it is cut for. Lengths in metres, the slope
// in degrees. A scene sets them under "settings": {"nav": {...}}.
struct nav_build_settings {
    float agent_radius = 0.4f;
    float agent_height = 1.8f;
    float agent_climb = 0.4f;   // highest step an agent walks up
    float agent_slope = 45.0f;  // steepest walkable slope
    float cell_size = 0.2f;     // horizontal voxel size
    float cell_height = 0.1f;   // vertical voxel size
    int tile_size = 48;         // cells along a tile's side

    // Missing members keep their defaults; nonsense values are clamped with a warning.
    static nav_build_settings from_json(const nlohmann::ordered_json& nav);
};

// The answer of a nav mesh sample. A miss has `found` false and every coordinate infinite.
struct nav_hit {
    bool found = false;
    vec3 position{infinity};
    float distance = infinity;
    int area = -1;
    int mask = 0;  // 1 << area when found
};

// Figures of the last build, for logs and benchmarks.
struct nav_build_stats {
    int triangles = 0;  // input triangles
    int tiles = 0;      // tiles with nav mesh data
    int polygons = 0;
    double build_ms = 0.0;
};

}  // namespace engine
