#pragma once
// The Detour side of the nav world's records: each agent's and obstacle's crowd twin, the
// crowd itself, and the planning that hands whole paths to it.
#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/nav/detour/tile_mesh.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_world.h"

namespace engine {

namespace nav_detail {

inline constexpr int max_path_polys = 256;      // the crowd's corridors hold this many
inline constexpr float moved_epsilon = 1e-3f;   // metres: closer than this counts as not moved
inline constexpr float arrive_epsilon = 0.01f;  // metres past the stopping distance
inline constexpr float turn_min_speed = 0.05f;  // m/s: slower than this does not turn the object

inline const float* ptr(const vec3& v) { return &v.x; }

// Detour turns coordinates into tile numbers; infinities (a failed sample passed on) and
// absurd values must not get that far.
inline bool usable(const vec3& v) {
    constexpr float limit = 1e6f;  // metres
    return std::abs(v.x) < limit && std::abs(v.y) < limit && std::abs(v.z) < limit;
}
inline vec3 to_vec(const float* p) { return vec3(p[0], p[1], p[2]); }

// How far from a point an agent or a destination may be and still find the mesh.
inline vec3 placement_extents(const nav_agent& a) {
    return vec3(std::max(2.0f * a.radius, 1.0f), std::max(a.height, 1.0f),
                std::max(2.0f * a.radius, 1.0f));
}
inline const vec3 destination_extents(2.0f, 3.0f, 2.0f);

inline float path_length(const vec3& from, const float* corners, int n) {
    float sum = 0.0f;
    vec3 p = from;
    for (int i = 0; i < n; ++i) {
        const vec3 c = to_vec(corners + i * 3);
        sum += glm::distance(p, c);
        p = c;
    }
    return sum;
}

}  // namespace nav_detail

using namespace nav_detail;

struct nav_world::impl {
    struct agent_rec {
        nav_agent* agent = nullptr;
        int crowd = -1;
        bool has_path = false;
        bool arrived = false;
        bool halted = false;  // is_stopped took the crowd's target away
        vec3 requested{0.0f};
        vec3 destination{0.0f};  // where the planned path ends
        // The last full measure of the path left, where and when it was taken.
        float measured = -1.0f;
        vec3 measured_at{0.0f};
        float measured_replan_time = 0.0f;
        vec3 seen{0.0f};  // mesh position the transform showed last frame
        bool seen_valid = false;
        dtCrowdAgentParams applied{};
    };
    struct obstacle_rec {
        nav_obstacle* obstacle = nullptr;
        dtObstacleRef ref = 0;
        vec3 carved_at{0.0f};
        float carved_yaw = 0.0f;
        int stand_in = -1;  // crowd agent that others avoid while the obstacle does not carve
    };

    std::unique_ptr<detour::tile_mesh> mesh;
    dtCrowd* crowd = nullptr;
    int crowd_capacity = 0;
    std::vector<agent_rec> agents;
    std::vector<int> free_agents;
    std::vector<obstacle_rec> obstacles;
    std::vector<int> free_obstacles;
    std::vector<int> filter_masks;  // crowd filter slot -> area mask
    bool cache_dirty = false;       // obstacle requests queued outside the frame
    std::array<float, nav_area_count> area_costs;

    impl() : filter_masks{nav_all_areas} { area_costs.fill(1.0f); }
    ~impl() { dtFreeCrowd(crowd); }

    bool ready() const { return mesh && mesh->mesh() && crowd; }

    dtQueryFilter filter_for(int mask) const {
        dtQueryFilter f;
        f.setIncludeFlags(static_cast<unsigned short>(mask & 0xffff));
        f.setExcludeFlags(0);
        for (int a = 0; a < nav_area_count; ++a)
            f.setAreaCost(a, area_costs[static_cast<std::size_t>(a)]);
        return f;
    }

    int crowd_filter(int mask) {
        for (std::size_t i = 0; i < filter_masks.size(); ++i)
            if (filter_masks[i] == mask) return static_cast<int>(i);
        if (filter_masks.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
            log::warn("nav: more than ", DT_CROWD_MAX_QUERY_FILTER_TYPE,
                      " different agent area masks; using all areas for mask ", mask);
            return 0;
        }
        filter_masks.push_back(mask);
        const int slot = static_cast<int>(filter_masks.size()) - 1;
        if (crowd) *crowd->getEditableFilter(slot) = filter_for(mask);
        return slot;
    }

    void make_crowd(int capacity) {
        dtFreeCrowd(crowd);
        crowd = dtAllocCrowd();
        crowd_capacity = capacity;
        // Placement and re-placement search boxes grow with this; 2 m covers every agent size
        // the game uses.
        if (!crowd->init(capacity, 2.0f, mesh->mesh())) {
            log::warn("nav: the crowd could not be set up");
            dtFreeCrowd(crowd);
            crowd = nullptr;
            return;
        }
        dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
        oa.velBias = 0.5f;
        oa.adaptiveDivs = 7;
        oa.adaptiveRings = 2;
        oa.adaptiveDepth = 3;
        crowd->setObstacleAvoidanceParams(0, &oa);
        for (std::size_t i = 0; i < filter_masks.size(); ++i)
            *crowd->getEditableFilter(static_cast<int>(i)) = filter_for(filter_masks[i]);
        for (auto& r : agents) r.crowd = -1;
    }

    dtCrowdAgentParams params_for(const agent_rec& r, float max_speed) {
        const nav_agent& a = *r.agent;
        dtCrowdAgentParams p{};
        p.radius = std::max(a.radius, 0.01f);
        p.height = std::max(a.height, 0.01f);
        p.maxAcceleration = std::max(a.acceleration, 0.0f);
        p.maxSpeed = std::max(max_speed, 0.0f);
        p.collisionQueryRange = p.radius * 12.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = 0;
        p.separationWeight = 2.0f;
        p.queryFilterType = static_cast<unsigned char>(crowd_filter(a.area_mask));
        p.userData = nullptr;
        return p;
    }

    dtCrowdAgent* crowd_agent(const agent_rec& r) const {
        return crowd && r.crowd >= 0 ? crowd->getEditableAgent(r.crowd) : nullptr;
    }

    // The floor point of the mesh nearest `at` that the agent could stand on; infinity when
    // there is none.
    vec3 nearest(const nav_agent& a, const vec3& at) const {
        if (!ready() || !usable(at)) return vec3(infinity);
        const dtQueryFilter f = filter_for(a.area_mask);
        dtPolyRef ref = 0;
        vec3 found(0.0f);
        mesh->query()->findNearestPoly(ptr(at), ptr(placement_extents(a)), &f, &ref, &found.x);
        return ref ? mesh->on_floor(found) : vec3(infinity);
    }

    // Puts the agent's crowd twin at the mesh point nearest `at`; false when there is none.
    bool place(agent_rec& r, const vec3& at) {
        if (r.crowd >= 0) {
            crowd->removeAgent(r.crowd);
            r.crowd = -1;
        }
        r.seen = at;
        r.seen_valid = true;
        if (!ready() || !usable(at)) return false;
        const dtQueryFilter f = filter_for(r.agent->area_mask);
        dtPolyRef ref = 0;
        vec3 nearest(0.0f);
        mesh->query()->findNearestPoly(ptr(at), ptr(placement_extents(*r.agent)), &f, &ref,
                                       &nearest.x);
        if (!ref) return false;
        if (crowd->getAgentCount() <= crowd_used()) grow_crowd();
        if (!crowd) return false;
        r.applied = params_for(r, r.agent->speed);
        r.crowd = crowd->addAgent(ptr(nearest), &r.applied);
        r.seen = mesh->on_floor(nearest);
        return r.crowd >= 0;
    }

    int crowd_used() const {
        int n = 0;
        for (int i = 0; i < crowd->getAgentCount(); ++i) n += crowd->getAgent(i)->active ? 1 : 0;
        return n;
    }

    // A non-carving obstacle stands in the crowd as a still agent of its size, so walkers
    // steer round it without the mesh changing.
    void place_stand_in(obstacle_rec& r, const vec3& base, float radius, float height) {
        drop_stand_in(r);
        if (!ready() || !usable(base)) return;
        const dtQueryFilter f = filter_for(nav_all_areas);
        const vec3 ext(radius + 0.5f, height * 0.5f + 1.0f, radius + 0.5f);
        dtPolyRef ref = 0;
        vec3 nearest(0.0f);
        mesh->query()->findNearestPoly(ptr(base), ptr(ext), &f, &ref, &nearest.x);
        if (!ref) return;
        if (crowd->getAgentCount() <= crowd_used()) grow_crowd();
        if (!crowd) return;
        dtCrowdAgentParams p{};
        p.radius = std::max(radius, 0.01f);
        p.height = std::max(height, 0.01f);
        p.collisionQueryRange = p.radius * 4.0f;
        p.pathOptimizationRange = p.radius * 4.0f;
        p.updateFlags = 0;
        r.stand_in = crowd->addAgent(ptr(nearest), &p);
    }

    void drop_stand_in(obstacle_rec& r) {
        if (r.stand_in >= 0 && crowd) crowd->removeAgent(r.stand_in);
        r.stand_in = -1;
    }

    // A full crowd is rebuilt twice the size; its agents are placed again where they stand.
    void grow_crowd() {
        std::vector<std::pair<int, vec3>> where;
        for (std::size_t i = 0; i < agents.size(); ++i)
            if (const dtCrowdAgent* ag = crowd_agent(agents[i]))
                where.emplace_back(static_cast<int>(i), to_vec(ag->npos));
        make_crowd(std::max(64, crowd_capacity * 2));
        for (auto& o : obstacles) o.stand_in = -1;
        for (auto& [i, p] : where) {
            agent_rec& r = agents[static_cast<std::size_t>(i)];
            if (!crowd) break;
            r.applied = params_for(r, r.agent->speed);
            r.crowd = crowd->addAgent(ptr(p), &r.applied);
            if (r.has_path && !r.arrived) plan(r, r.requested);
        }
    }

    // Plans the whole path now and hands it to the crowd as a finished request.
    bool plan(agent_rec& r, const vec3& target) {
        dtCrowdAgent* ag = crowd_agent(r);
        if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING || !usable(target)) return false;
        const dtQueryFilter* f = crowd->getFilter(ag->params.queryFilterType);
        dtNavMeshQuery* q = mesh->query();
        dtPolyRef end_ref = 0;
        vec3 end(0.0f);
        q->findNearestPoly(ptr(target), ptr(destination_extents), f, &end_ref, &end.x);
        if (!end_ref) return false;
        std::array<dtPolyRef, max_path_polys> path{};
        int n = 0;
        const dtPolyRef start = ag->corridor.getFirstPoly();
        q->findPath(start, end_ref, ag->npos, ptr(end), f, path.data(), &n, max_path_polys);
        if (n <= 0) return false;
        if (path[static_cast<std::size_t>(n - 1)] != end_ref) {
            // Out of reach: walk to the nearest point of the last polygon reached.
            vec3 closest(0.0f);
            if (dtStatusFailed(q->closestPointOnPoly(path[static_cast<std::size_t>(n - 1)],
                                                     ptr(end), &closest.x, nullptr)))
                return false;
            end = closest;
        }
        ag->corridor.setCorridor(ptr(end), path.data(), n);
        ag->boundary.reset();
        ag->partial = path[static_cast<std::size_t>(n - 1)] != end_ref;
        ag->targetRef = path[static_cast<std::size_t>(n - 1)];
        dtVcopy(ag->targetPos, ptr(end));
        ag->targetPathqRef = DT_PATHQ_INVALID;
        ag->targetReplan = false;
        ag->targetReplanTime = 0.0f;
        ag->targetState = DT_CROWDAGENT_TARGET_VALID;
        ag->ncorners = ag->corridor.findCorners(ag->cornerVerts, ag->cornerFlags, ag->cornerPolys,
                                                DT_CROWDAGENT_MAX_CORNERS, q, f);
        r.has_path = true;
        r.arrived = false;
        r.halted = false;
        r.requested = target;
        r.destination = end;
        r.measured = -1.0f;
        return true;
    }

    // Path length to the end from the crowd's corner list (exact near the end, where it
    // matters for braking; a lower bound further out).
    float estimate_remaining(const dtCrowdAgent& ag) const {
        const vec3 pos = to_vec(ag.npos);
        if (ag.ncorners <= 0) return glm::distance(pos, to_vec(ag.targetPos));
        float d = path_length(pos, ag.cornerVerts, ag.ncorners);
        if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
            d +=
                glm::distance(to_vec(ag.cornerVerts + (ag.ncorners - 1) * 3), to_vec(ag.targetPos));
        return d;
    }

    // The full measure walks the whole corridor, so it is taken again only after 2 m of
    // travel or a new path from the crowd; in between the distance covered comes off it.
    float remaining(agent_rec& r, const dtCrowdAgent& ag) const {
        constexpr float remeasure = 2.0f;  // metres
        if (ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
            return path_length(to_vec(ag.npos), ag.cornerVerts, ag.ncorners);
        const float moved = glm::distance(to_vec(ag.npos), r.measured_at);
        if (r.measured < 0.0f || moved > remeasure ||
            ag.targetReplanTime < r.measured_replan_time) {
            r.measured = exact_remaining(ag);
            r.measured_at = to_vec(ag.npos);
            r.measured_replan_time = ag.targetReplanTime;
            return r.measured;
        }
        return std::max(r.measured - moved, estimate_remaining(ag));
    }

    float exact_remaining(const dtCrowdAgent& ag) const {
        // Near the end the crowd's corner list already reaches it.
        if (ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
            return path_length(to_vec(ag.npos), ag.cornerVerts, ag.ncorners);
        std::array<float, max_path_polys * 3> pts{};
        int n = 0;
        const dtStatus st = mesh->query()->findStraightPath(
            ag.npos, ag.corridor.getTarget(), ag.corridor.getPath(), ag.corridor.getPathCount(),
            pts.data(), nullptr, nullptr, &n, max_path_polys);
        if (dtStatusFailed(st) || n <= 0)
            return glm::distance(to_vec(ag.npos), to_vec(ag.targetPos));
        return path_length(to_vec(ag.npos), pts.data(), n);
    }
};

}  // namespace engine
