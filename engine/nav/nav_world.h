#pragma once
// The scene's navigation: one tiled nav mesh built with Recast from the geometry sources
// (the scene's nav surfaces, plus whatever else registers), carving obstacles through a tile
// cache, and a crowd that steers every enabled agent. Built after each scene load and on
// demand with rebuild(); agents move in after_update, in registration order, so runs with
// the same inputs give the same paths.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_types.h"
#include "engine/scene/world.h"

namespace engine {

class nav_agent;
class nav_obstacle;

class nav_world : public engine_system {
public:
    nav_world();
    ~nav_world() override;

    void after_update(float dt) override;
    void before_scene_unload() override;
    void after_scene_load(const nlohmann::ordered_json& settings) override;
    // A new scene's mesh, built before its objects wake (from its sleeping surfaces and the
    // live ones), so that an agent its start-up puts on the mesh finds it. Nothing to build
    // leaves the old state alone.
    void build_for_load(const std::vector<object*>& roots, const nlohmann::ordered_json& settings);

    // Builds the mesh from the live scene with the scene's "nav" settings (or the given
    // ones) and puts every enabled agent and obstacle on it. False (and a warning) when
    // there is nothing walkable; the old mesh is dropped either way.
    bool rebuild();
    bool rebuild(const nav_build_settings& settings);
    bool build(const nav_geometry& geometry);
    // Drops the mesh; agents go off it until the next build.
    void clear();

    bool has_mesh() const;
    // A nav surface was switched on or off since the last build.
    bool is_stale() const { return surfaces_changed_; }
    const nav_build_settings& settings() const { return settings_; }
    const nav_build_stats& last_build() const { return stats_; }

    // The nearest mesh point within max_distance of point on an area in area_mask.
    nav_hit sample_position(const vec3& point, float max_distance,
                            int area_mask = nav_all_areas) const;
    // Corner points of the shortest path, start and end included; empty when there is none.
    // A target that cannot be reached gives the path to the nearest reachable point.
    std::vector<vec3> find_path(const vec3& from, const vec3& to,
                                int area_mask = nav_all_areas) const;
    // Walking cost multiplier of an area (default 1); paths prefer cheap areas.
    void set_area_cost(int area, float cost);

    // Sources beyond the scene's nav surfaces (kept by pointer; remove before destroying).
    void add_geometry_source(const nav_geometry_source* source);
    void remove_geometry_source(const nav_geometry_source* source);
    // Everything the next build would use.
    nav_geometry gather_geometry() const;

    // Time spent in the crowd's own update during the last after_update, and in the whole
    // call, in seconds (benchmarks compare them).
    double last_crowd_seconds() const { return crowd_seconds_; }
    double last_update_seconds() const { return update_seconds_; }

    // Internal: components call these.
    void surface_changed() { surfaces_changed_ = true; }
    void add_agent(nav_agent& a);
    void remove_agent(nav_agent& a);
    void add_obstacle(nav_obstacle& o);
    void remove_obstacle(nav_obstacle& o);
    bool agent_set_destination(nav_agent& a, const vec3& target);
    bool agent_warp(nav_agent& a, const vec3& position);
    void agent_reset_path(nav_agent& a);
    void agent_set_velocity(nav_agent& a, const vec3& v);
    struct agent_view {
        bool on_mesh = false;
        bool has_path = false;
        vec3 destination{0.0f};
        vec3 position{0.0f};
        vec3 velocity{0.0f};
        vec3 desired_velocity{0.0f};
        float remaining = 0.0f;
    };
    // What to work out besides the flags and velocities.
    enum class agent_detail { basic, places, remaining };
    agent_view agent_state(const nav_agent& a, agent_detail detail) const;

    struct impl;
    // The Detour side, for the engine's own tools (the benchmarks' plain crowd).
    impl& internals() { return *impl_; }

private:
    void sync_obstacles();
    void steer_agents_before(float dt);
    void follow_object(void* record, const vec3& at);
    void sync_stand_in(void* record, const vec3& base, float radius, float height);
    void move_objects(float dt);

    std::unique_ptr<impl> impl_;
    nav_build_settings settings_;
    nav_build_stats stats_;
    std::vector<const nav_geometry_source*> sources_;
    bool surfaces_changed_ = false;
    bool built_for_load_ = false;
    double crowd_seconds_ = 0.0;
    double update_seconds_ = 0.0;
};

}  // namespace engine
