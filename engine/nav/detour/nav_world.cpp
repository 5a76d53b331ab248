// The nav world over Detour: the tile mesh, the crowd that steers the agents, and the
// bookkeeping between our components and their Detour counterparts.
#include "engine/nav/nav_world.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/nav/detour/tile_mesh.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/nav_surface.h"

namespace engine {

namespace {

constexpr int max_path_polys = 256;  // the crowd's corridors hold this many
constexpr float moved_epsilon = 1e-3f;  // metres: closer than this counts as not moved
constexpr float arrive_epsilon = 0.01f;  // metres past the stopping distance
constexpr float turn_min_speed = 0.05f;  // m/s: slower than this does not turn the object

using clock_type = std::chrono::steady_clock;

const float* ptr(const vec3& v) { return &v.x; }

// Detour turns coordinates into tile numbers; infinities (a failed sample passed on) and
// absurd values must not get that far.
bool usable(const vec3& v) {
    constexpr float limit = 1e6f;  // metres
    return std::abs(v.x) < limit && std::abs(v.y) < limit && std::abs(v.z) < limit;
}
vec3 to_vec(const float* p) { return vec3(p[0], p[1], p[2]); }

// How far from a point an agent or a destination may be and still find the mesh.
vec3 placement_extents(const nav_agent& a) {
    return vec3(std::max(2.0f * a.radius, 1.0f), std::max(a.height, 1.0f),
                std::max(2.0f * a.radius, 1.0f));
}
const vec3 destination_extents(2.0f, 3.0f, 2.0f);

float path_length(const vec3& from, const float* corners, int n) {
    float sum = 0.0f;
    vec3 p = from;
    for (int i = 0; i < n; ++i) {
        const vec3 c = to_vec(corners + i * 3);
        sum += glm::distance(p, c);
        p = c;
    }
    return sum;
}

}  // namespace

struct nav_world::impl {
    struct agent_rec {
        nav_agent* agent = nullptr;
        int crowd = -1;
        bool has_path = false;
        bool arrived = false;
        bool halted = false;  // is_stopped took the crowd's target away
        vec3 requested{0.0f};
        vec3 destination{0.0f};  // where the planned path ends
        vec3 seen{0.0f};       // mesh position the transform showed last frame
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
        for (int a = 0; a < nav_area_count; ++a) f.setAreaCost(a, area_costs[static_cast<std::size_t>(a)]);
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
        r.seen = nearest;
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
        return true;
    }

    // Path length to the end from the crowd's corner list (exact near the end, where it
    // matters for braking; a lower bound further out).
    float estimate_remaining(const dtCrowdAgent& ag) const {
        const vec3 pos = to_vec(ag.npos);
        if (ag.ncorners <= 0) return glm::distance(pos, to_vec(ag.targetPos));
        float d = path_length(pos, ag.cornerVerts, ag.ncorners);
        if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
            d += glm::distance(to_vec(ag.cornerVerts + (ag.ncorners - 1) * 3), to_vec(ag.targetPos));
        return d;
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
        if (dtStatusFailed(st) || n <= 0) return glm::distance(to_vec(ag.npos), to_vec(ag.targetPos));
        return path_length(to_vec(ag.npos), pts.data(), n);
    }
};

nav_world::nav_world() : impl_(std::make_unique<impl>()) {}
nav_world::~nav_world() = default;

// Building ---------------------------------------------------------------------------------

nav_geometry nav_world::gather_geometry() const {
    nav_geometry g;
    const world& w = world::current();
    for (nav_surface* s : w.find_components<nav_surface>())
        if (s->is_active_and_enabled()) s->gather(g);
    for (const nav_geometry_source* src : sources_) src->gather(w, g);
    return g;
}

void nav_world::add_geometry_source(const nav_geometry_source* source) {
    if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void nav_world::remove_geometry_source(const nav_geometry_source* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

bool nav_world::rebuild() {
    return rebuild(nav_build_settings::from_json(world::current().scene_settings().value(
        "nav", nlohmann::ordered_json::object())));
}

bool nav_world::rebuild(const nav_build_settings& settings) {
    settings_ = settings;
    clear();
    const nav_geometry g = gather_geometry();
    if (g.empty()) {
        log::warn("nav mesh: the scene has no nav surfaces; agents stay off the mesh");
        return false;
    }
    auto mesh = std::make_unique<detour::tile_mesh>();
    if (!mesh->build(g, settings_, stats_)) {
        log::warn("nav mesh: nothing walkable in ", g.triangle_count(), " triangles");
        return false;
    }
    log::info("nav mesh: ", stats_.polygons, " polygons in ", stats_.tiles, " tiles from ",
              stats_.triangles, " triangles, ", stats_.build_ms, " ms");
    impl_->mesh = std::move(mesh);
    impl_->make_crowd(std::max(64, static_cast<int>(impl_->agents.size()) * 2));
    if (!impl_->crowd) return false;
    surfaces_changed_ = false;

    // Obstacles first, so that agents are placed on the carved mesh.
    sync_obstacles();
    for (auto& r : impl_->agents) {
        if (!r.agent) continue;
        const bool had_path = r.has_path && !r.arrived;
        const vec3 at = r.agent->transform().position() - vec3(0.0f, r.agent->base_offset, 0.0f);
        if (impl_->place(r, at) && had_path) impl_->plan(r, r.requested);
    }
    return true;
}

void nav_world::clear() {
    dtFreeCrowd(impl_->crowd);
    impl_->crowd = nullptr;
    impl_->mesh.reset();
    for (auto& r : impl_->agents) r.crowd = -1;
    for (auto& o : impl_->obstacles) {
        o.ref = 0;
        o.stand_in = -1;
    }
    stats_ = nav_build_stats{};
}

bool nav_world::has_mesh() const { return impl_->ready(); }

void nav_world::before_scene_unload() { clear(); }

void nav_world::after_scene_load(const nlohmann::ordered_json& settings) {
    settings_ = nav_build_settings::from_json(settings.value("nav", nlohmann::ordered_json::object()));
    if (gather_geometry().empty()) return;  // a scene without navigation
    rebuild(settings_);
}

void nav_world::set_area_cost(int area, float cost) {
    if (area < 0 || area >= nav_area_count || !(cost >= 1.0f)) {
        log::warn("nav: area cost ", cost, " for area ", area, " ignored (areas 0..",
                  nav_area_count - 1, ", costs 1 or more)");
        return;
    }
    impl_->area_costs[static_cast<std::size_t>(area)] = cost;
    if (impl_->crowd)
        for (std::size_t i = 0; i < impl_->filter_masks.size(); ++i)
            impl_->crowd->getEditableFilter(static_cast<int>(i))->setAreaCost(area, cost);
}

// Queries ----------------------------------------------------------------------------------

nav_hit nav_world::sample_position(const vec3& point, float max_distance, int area_mask) const {
    nav_hit hit;
    if (!impl_->ready() || !usable(point) || !(max_distance >= 0.0f)) return hit;
    max_distance = std::min(max_distance, 1e4f);
    const dtQueryFilter f = impl_->filter_for(area_mask);
    dtPolyRef ref = 0;
    vec3 nearest(0.0f);
    const vec3 ext(max_distance);
    impl_->mesh->query()->findNearestPoly(ptr(point), ptr(ext), &f, &ref, &nearest.x);
    if (!ref) return hit;
    const float d = glm::distance(point, nearest);
    if (d > max_distance) return hit;
    unsigned char area = 0;
    impl_->mesh->mesh()->getPolyArea(ref, &area);
    hit.found = true;
    hit.position = nearest;
    hit.distance = d;
    hit.area = area;
    hit.mask = 1 << area;
    return hit;
}

std::vector<vec3> nav_world::find_path(const vec3& from, const vec3& to, int area_mask) const {
    std::vector<vec3> out;
    if (!impl_->ready() || !usable(from) || !usable(to)) return out;
    const dtQueryFilter f = impl_->filter_for(area_mask);
    dtNavMeshQuery* q = impl_->mesh->query();
    dtPolyRef a = 0, b = 0;
    vec3 pa(0.0f), pb(0.0f);
    q->findNearestPoly(ptr(from), ptr(destination_extents), &f, &a, &pa.x);
    q->findNearestPoly(ptr(to), ptr(destination_extents), &f, &b, &pb.x);
    if (!a || !b) return out;
    std::array<dtPolyRef, max_path_polys> polys{};
    int n = 0;
    q->findPath(a, b, ptr(pa), ptr(pb), &f, polys.data(), &n, max_path_polys);
    if (n <= 0) return out;
    if (polys[static_cast<std::size_t>(n - 1)] != b)
        q->closestPointOnPoly(polys[static_cast<std::size_t>(n - 1)], ptr(pb), &pb.x, nullptr);
    std::array<float, max_path_polys * 3> pts{};
    int np = 0;
    q->findStraightPath(ptr(pa), ptr(pb), polys.data(), n, pts.data(), nullptr, nullptr, &np,
                        max_path_polys);
    for (int i = 0; i < np; ++i) out.push_back(to_vec(pts.data() + i * 3));
    return out;
}

// Components -------------------------------------------------------------------------------

void nav_world::add_agent(nav_agent& a) {
    if (a.slot_.value >= 0) return;
    int slot;
    if (!impl_->free_agents.empty()) {
        slot = impl_->free_agents.back();
        impl_->free_agents.pop_back();
    } else {
        slot = static_cast<int>(impl_->agents.size());
        impl_->agents.emplace_back();
    }
    impl::agent_rec& r = impl_->agents[static_cast<std::size_t>(slot)];
    r = impl::agent_rec{};
    r.agent = &a;
    a.slot_.value = slot;
    impl_->place(r, a.transform().position() - vec3(0.0f, a.base_offset, 0.0f));
}

void nav_world::remove_agent(nav_agent& a) {
    const int slot = a.slot_.value;
    if (slot < 0 || slot >= static_cast<int>(impl_->agents.size())) return;
    impl::agent_rec& r = impl_->agents[static_cast<std::size_t>(slot)];
    if (r.agent != &a) return;
    if (r.crowd >= 0 && impl_->crowd) impl_->crowd->removeAgent(r.crowd);
    r = impl::agent_rec{};
    impl_->free_agents.push_back(slot);
    a.slot_.value = -1;
}

void nav_world::add_obstacle(nav_obstacle& o) {
    if (o.slot_.value >= 0) return;
    int slot;
    if (!impl_->free_obstacles.empty()) {
        slot = impl_->free_obstacles.back();
        impl_->free_obstacles.pop_back();
    } else {
        slot = static_cast<int>(impl_->obstacles.size());
        impl_->obstacles.emplace_back();
    }
    impl_->obstacles[static_cast<std::size_t>(slot)] = impl::obstacle_rec{&o, 0, vec3(0.0f), 0.0f};
    o.slot_.value = slot;
}

void nav_world::remove_obstacle(nav_obstacle& o) {
    const int slot = o.slot_.value;
    if (slot < 0 || slot >= static_cast<int>(impl_->obstacles.size())) return;
    impl::obstacle_rec& r = impl_->obstacles[static_cast<std::size_t>(slot)];
    if (r.obstacle != &o) return;
    if (r.ref && impl_->mesh && impl_->mesh->cache()) {
        impl_->mesh->cache()->removeObstacle(r.ref);
        impl_->cache_dirty = true;
    }
    impl_->drop_stand_in(r);
    r = impl::obstacle_rec{};
    impl_->free_obstacles.push_back(slot);
    o.slot_.value = -1;
}

namespace {
template <class R>
R* record(std::vector<R>& v, int slot) {
    return slot >= 0 && slot < static_cast<int>(v.size()) ? &v[static_cast<std::size_t>(slot)]
                                                          : nullptr;
}
}  // namespace

bool nav_world::agent_set_destination(nav_agent& a, const vec3& target) {
    auto* r = record(impl_->agents, a.slot_.value);
    if (!r || r->crowd < 0) {
        log::warn("nav_agent on '", a.owner().name, "': not on the nav mesh; destination ignored");
        return false;
    }
    if (!impl_->plan(*r, target)) {
        log::warn("nav_agent on '", a.owner().name, "': no path to (", target.x, ", ", target.y,
                  ", ", target.z, ")");
        return false;
    }
    return true;
}

bool nav_world::agent_warp(nav_agent& a, const vec3& position) {
    auto* r = record(impl_->agents, a.slot_.value);
    if (!r) return false;
    if (!usable(position)) {
        log::warn("nav_agent on '", a.owner().name, "': warp to an unusable position ignored");
        return false;
    }
    r->has_path = false;
    r->arrived = false;
    const bool ok = impl_->place(*r, position);
    const vec3 at = ok ? to_vec(impl_->crowd_agent(*r)->npos) : position;
    if (a.update_position) a.transform().set_position(at + vec3(0.0f, a.base_offset, 0.0f));
    r->seen = at;
    r->seen_valid = true;
    return ok;
}

void nav_world::agent_reset_path(nav_agent& a) {
    auto* r = record(impl_->agents, a.slot_.value);
    if (!r) return;
    r->has_path = false;
    r->arrived = false;
    r->halted = false;
    if (r->crowd >= 0 && impl_->crowd) impl_->crowd->resetMoveTarget(r->crowd);
}

void nav_world::agent_set_velocity(nav_agent& a, const vec3& v) {
    auto* r = record(impl_->agents, a.slot_.value);
    if (!r) return;
    if (dtCrowdAgent* ag = impl_->crowd_agent(*r)) {
        dtVcopy(ag->vel, ptr(v));
        dtVcopy(ag->nvel, ptr(v));
    }
}

nav_world::agent_view nav_world::agent_state(const nav_agent& a, bool with_remaining) const {
    agent_view v;
    v.position = a.transform().position() - vec3(0.0f, a.base_offset, 0.0f);
    v.destination = v.position;
    auto* r = record(impl_->agents, a.slot_.value);
    if (!r) return v;
    const dtCrowdAgent* ag = impl_->crowd_agent(*r);
    if (!ag) return v;
    v.on_mesh = ag->state == DT_CROWDAGENT_STATE_WALKING;
    v.position = to_vec(ag->npos);
    v.velocity = to_vec(ag->vel);
    v.desired_velocity = to_vec(ag->dvel);
    const bool parked = r->arrived || r->halted;
    v.has_path = r->has_path && (parked || (ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
                                            ag->targetState != DT_CROWDAGENT_TARGET_FAILED));
    if (!v.has_path) {
        v.destination = v.position;
        return v;
    }
    v.destination = parked ? r->destination : to_vec(ag->targetPos);
    if (with_remaining) {
        if (parked || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
            v.remaining = glm::distance(v.position, v.destination);
        else
            v.remaining = impl_->exact_remaining(*ag);
    }
    return v;
}

// The frame -----------------------------------------------------------------------------

namespace {

float yaw_of(const quat& q) { return to_euler(q).y; }

bool same_params(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
           a.maxSpeed == b.maxSpeed && a.collisionQueryRange == b.collisionQueryRange &&
           a.pathOptimizationRange == b.pathOptimizationRange &&
           a.separationWeight == b.separationWeight && a.updateFlags == b.updateFlags &&
           a.obstacleAvoidanceType == b.obstacleAvoidanceType &&
           a.queryFilterType == b.queryFilterType;
}

}  // namespace

void nav_world::after_update(float dt) {
    const auto t0 = clock_type::now();
    crowd_seconds_ = 0.0;
    if (!impl_->ready()) {
        update_seconds_ = 0.0;
        return;
    }
    sync_obstacles();
    steer_agents_before(dt);
    if (dt > 0.0f) {
        const auto c0 = clock_type::now();
        impl_->crowd->update(dt, nullptr);
        crowd_seconds_ = std::chrono::duration<double>(clock_type::now() - c0).count();
        move_objects(dt);
    }
    update_seconds_ = std::chrono::duration<double>(clock_type::now() - t0).count();
}

void nav_world::sync_obstacles() {
    dtTileCache* cache = impl_->mesh->cache();
    bool changed = std::exchange(impl_->cache_dirty, false);
    for (auto& r : impl_->obstacles) {
        nav_obstacle* o = r.obstacle;
        if (!o) continue;
        const transform& t = o->transform();
        const vec3 c = t.transform_point(o->center);
        const float yaw = yaw_of(t.rotation());
        const bool want = o->carve;
        const vec3 s = t.lossy_scale();
        const bool round = o->shape == "cylinder";
        const float radius = round ? o->radius * std::max(std::abs(s.x), std::abs(s.z))
                                   : 0.5f * glm::length(vec2(o->size.x * s.x, o->size.z * s.z));
        const float height = round ? o->height * std::abs(s.y) : std::abs(o->size.y * s.y);
        const vec3 base = c - vec3(0.0f, height * 0.5f, 0.0f);
        if (want) {
            impl_->drop_stand_in(r);
        } else {
            sync_stand_in(&r, base, radius, height);
        }
        if (r.ref) {
            const bool moved = glm::distance(c, r.carved_at) > o->move_threshold ||
                               std::abs(delta_angle(r.carved_yaw, yaw)) > 2.0f;
            if (want && !moved) continue;
            cache->removeObstacle(r.ref);
            r.ref = 0;
            changed = true;
        }
        if (!want) continue;
        // The tile cache cuts out just the footprint; grow it by the agent radius, as the
        // mesh's own walls are kept that far from agents too.
        const float grow = settings_.agent_radius;
        dtStatus st;
        for (int attempt = 0;; ++attempt) {
            if (round) {
                st = cache->addObstacle(ptr(base), radius + grow, height, &r.ref);
            } else {
                const vec3 half = glm::abs(o->size * s) * 0.5f + vec3(grow, 0.0f, grow);
                st = cache->addBoxObstacle(ptr(c), ptr(half), yaw * deg2rad, &r.ref);
            }
            // A full request queue drains with an update.
            if (!(dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) || attempt > 0) break;
            impl_->mesh->update_obstacles(true);
        }
        if (dtStatusFailed(st)) {
            log::warn("nav_obstacle on '", o->owner().name, "' could not be carved");
            r.ref = 0;
        }
        r.carved_at = c;
        r.carved_yaw = yaw;
        changed = true;
    }
    if (changed) impl_->mesh->update_obstacles(true);
}

void nav_world::sync_stand_in(void* rec, const vec3& base, float radius, float height) {
    auto& r = *static_cast<impl::obstacle_rec*>(rec);
    dtCrowdAgent* ag = r.stand_in >= 0 ? impl_->crowd->getEditableAgent(r.stand_in) : nullptr;
    const bool same_size = ag && std::abs(ag->params.radius - std::max(radius, 0.01f)) < 1e-4f &&
                           std::abs(ag->params.height - std::max(height, 0.01f)) < 1e-4f;
    if (ag && same_size && ag->state == DT_CROWDAGENT_STATE_WALKING) {
        // Held where its object is, whatever the crowd pushed it to last frame.
        const vec2 off(ag->npos[0] - base.x, ag->npos[2] - base.z);
        if (glm::length(off) <= moved_epsilon) {
            dtVset(ag->vel, 0.0f, 0.0f, 0.0f);
            return;
        }
        if (glm::length(off) < 1.0f &&
            ag->corridor.movePosition(ptr(base), impl_->mesh->query(),
                                      impl_->crowd->getFilter(0))) {
            dtVcopy(ag->npos, ag->corridor.getPos());
            dtVset(ag->vel, 0.0f, 0.0f, 0.0f);
            return;
        }
    }
    impl_->place_stand_in(r, base, radius, height);
}

void nav_world::steer_agents_before(float dt) {
    (void)dt;
    for (auto& r : impl_->agents) {
        nav_agent* a = r.agent;
        if (!a) continue;
        // Something else moved the object: follow it (a short move slides along the mesh,
        // keeping the path; a jump re-places the agent).
        if (a->update_position) {
            const vec3 at = a->transform().position() - vec3(0.0f, a->base_offset, 0.0f);
            if (!r.seen_valid || glm::distance(at, r.seen) > moved_epsilon) follow_object(&r, at);
        }
        dtCrowdAgent* ag = impl_->crowd_agent(r);
        if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;

        if (r.has_path && r.halted && !a->is_stopped) impl_->plan(r, r.requested);
        if (r.has_path && !r.halted && a->is_stopped && !r.arrived) {
            r.destination = to_vec(ag->targetPos);
            impl_->crowd->resetMoveTarget(r.crowd);
            r.halted = true;
        }

        float max_speed = a->speed;
        if (r.has_path && !r.arrived && !r.halted &&
            ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            const float left = impl_->estimate_remaining(*ag) - std::max(a->stopping_distance, 0.0f);
            if (left <= arrive_epsilon) {
                r.destination = to_vec(ag->targetPos);
                impl_->crowd->resetMoveTarget(r.crowd);
                r.arrived = true;
            } else if (a->auto_braking) {
                // The speed from which the agent can still stop in the distance left.
                const float brake = std::sqrt(2.0f * std::max(a->acceleration, 0.1f) * left);
                max_speed = std::min(max_speed, std::max(brake, 0.05f));
            }
        } else if (r.arrived && r.has_path) {
            // Pushed well away from the end (by others): walk back.
            const float off = glm::distance(to_vec(ag->npos), r.destination);
            if (off > std::max(a->stopping_distance, 0.0f) + a->radius) impl_->plan(r, r.requested);
        }

        const dtCrowdAgentParams p = impl_->params_for(r, max_speed);
        if (!same_params(p, r.applied)) {
            impl_->crowd->updateAgentParameters(r.crowd, &p);
            r.applied = p;
        }
    }
}

void nav_world::follow_object(void* rec, const vec3& at) {
    auto& r = *static_cast<impl::agent_rec*>(rec);
    dtCrowdAgent* ag = impl_->crowd_agent(r);
    if (ag && ag->state == DT_CROWDAGENT_STATE_WALKING) {
        const dtQueryFilter* f = impl_->crowd->getFilter(ag->params.queryFilterType);
        const vec3 from = to_vec(ag->npos);
        if (glm::distance(from, at) < 1.0f &&
            ag->corridor.movePosition(ptr(at), impl_->mesh->query(), f)) {
            const vec3 got = to_vec(ag->corridor.getPos());
            const vec2 miss(got.x - at.x, got.z - at.z);
            if (glm::length(miss) < 0.1f) {
                dtVcopy(ag->npos, ptr(got));
                r.seen = at;
                return;
            }
        }
    }
    const bool had_path = r.has_path && !r.arrived && !r.halted;
    if (impl_->place(r, at)) {
        r.seen = at;
        if (had_path) impl_->plan(r, r.requested);
    }
}

void nav_world::move_objects(float dt) {
    for (auto& r : impl_->agents) {
        nav_agent* a = r.agent;
        const dtCrowdAgent* ag = a ? impl_->crowd_agent(r) : nullptr;
        if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        transform& t = a->transform();
        const vec3 pos = to_vec(ag->npos);
        if (a->update_position) {
            t.set_position(pos + vec3(0.0f, a->base_offset, 0.0f));
            r.seen = pos;
            r.seen_valid = true;
        }
        if (a->update_rotation) {
            const vec3 flat(ag->vel[0], 0.0f, ag->vel[2]);
            if (glm::length(flat) > turn_min_speed)
                t.set_rotation(rotate_towards(t.rotation(), look_rotation(flat),
                                              std::max(a->angular_speed, 0.0f) * dt));
        }
    }
}

}  // namespace engine
