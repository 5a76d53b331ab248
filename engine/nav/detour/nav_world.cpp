// The nav world over Detour: the tile mesh, the crowd that steers the agents, and the
// bookkeeping between our components and their Detour counterparts.
#include "engine/nav/nav_world.h"

#include <chrono>
#include <utility>

#include "engine/nav/detour/nav_crowd.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/nav_surface.h"

namespace engine {

using clock_type = std::chrono::steady_clock;

// The impl exists from construction on, so the methods below test for a mesh or a crowd but use
// impl_ without a check.
nav_world::nav_world() : impl_(std::make_unique<impl>()) {}
// Defaulted here rather than in the header because unique_ptr needs the complete impl type to
// delete it.
nav_world::~nav_world() = default;

// Building.

nav_geometry nav_world::gather_geometry() const {
    nav_geometry g;
    const world& w = world::current();
    // Surfaces that are switched off add nothing; a mesh built earlier keeps their floor until the
    // next build.
    for (nav_surface* s : w.find_components<nav_surface>())
        if (s->is_active_and_enabled()) s->gather(g);
    for (const nav_geometry_source* src : sources_) src->gather(w, g);
    return g;
}

// Null and an already registered source are ignored, so a source is gathered once per build. Only
// the pointer is kept, so the source has to be removed before it is destroyed.
void nav_world::add_geometry_source(const nav_geometry_source* source) {
    if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

// Removing an unknown source changes nothing. Geometry it gave to the present mesh stays there
// until the next build.
void nav_world::remove_geometry_source(const nav_geometry_source* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

// Takes the "nav" block of the current scene's settings; without one, from_json() gets an empty
// object.
bool nav_world::rebuild() {
    return rebuild(nav_build_settings::from_json(
        world::current().scene_settings().value("nav", nlohmann::ordered_json::object())));
}

// Settings are stored first because build() and sync_obstacles() read settings_ and take no
// settings argument.
bool nav_world::rebuild(const nav_build_settings& settings) {
    settings_ = settings;
    return build(gather_geometry());
}

// Replaces the mesh and the crowd, then connects the registered agents and obstacles to the new
// ones. The old mesh goes first, so a false result means that it is gone, not that it is still in
// use.
bool nav_world::build(const nav_geometry& g) {
    clear();
    if (g.empty()) {
        log::warn("nav mesh: the scene has no nav surfaces; agents stay off the mesh");
        return false;
    }
    // Built in a local and moved in on success, so impl_->mesh stays null when nothing walkable
    // comes out.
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
        // An agent that had already arrived is placed again but not sent out a second time.
        const bool had_path = r.has_path && !r.arrived;
        // An object's origin sits base_offset above the floor point that Detour works with. The
        // offset comes off on the way in and is added back in move_objects().
        const vec3 at = r.agent->transform().position() - vec3(0.0f, r.agent->base_offset, 0.0f);
        if (impl_->place(r, at) && had_path) impl_->plan(r, r.requested);
    }
    return true;
}

// Drops the Detour side only. The agent and obstacle records stay, with their path flags and
// requested targets, so that a later build() can place them and plan again.
void nav_world::clear() {
    // The crowd works on the mesh's data, so it goes before the mesh. dtFreeCrowd() accepts null,
    // which lets clear() run when there is no crowd.
    dtFreeCrowd(impl_->crowd);
    impl_->crowd = nullptr;
    impl_->mesh.reset();
    for (auto& r : impl_->agents) r.crowd = -1;
    for (auto& o : impl_->obstacles) {
        // 0 is the tile cache's null reference and -1 means no crowd agent. The old values would
        // point into a cache and a crowd that are gone.
        o.ref = 0;
        o.stand_in = -1;
    }
    stats_ = nav_build_stats{};
}

bool nav_world::has_mesh() const { return impl_->ready(); }

void nav_world::before_scene_unload() { clear(); }

// Builds while the loaded objects are still asleep, so the mesh is there when their agents wake.
// built_for_load_ then tells after_scene_load() not to build a second time.
void nav_world::build_for_load(const std::vector<object*>& roots,
                               const nlohmann::ordered_json& settings) {
    nav_geometry g = gather_geometry();
    // The new objects are asleep, so their surfaces count by their own switches.
    for (object* r : roots)
        for (nav_surface* s : r->get_all_in_children<nav_surface>())
            if (s->enabled()) s->gather(g);
    // Leaves before the flag is set, so after_scene_load() still looks for geometry once the
    // objects are awake.
    if (g.empty()) return;
    settings_ =
        nav_build_settings::from_json(settings.value("nav", nlohmann::ordered_json::object()));
    // Set whatever build() returns: a scene with nothing walkable is not tried again after the
    // load.
    built_for_load_ = true;
    build(g);
}

void nav_world::after_scene_load(const nlohmann::ordered_json& settings) {
    if (built_for_load_) {
        built_for_load_ = false;
        surfaces_changed_ = false;  // the surfaces that woke are the ones it was built from
        return;
    }
    settings_ =
        nav_build_settings::from_json(settings.value("nav", nlohmann::ordered_json::object()));
    // Checked here so that such a scene does not reach the warning in build(). rebuild() gathers
    // the geometry afresh.
    if (gather_geometry().empty()) return;  // a scene without navigation
    rebuild(settings_);
}

void nav_world::set_area_cost(int area, float cost) {
    // Written as !(cost >= 1) so that NaN is refused too. Detour's search estimates the way left
    // by straight distance; costs below 1 would make that estimate too high, and the path found
    // might not be the cheapest.
    if (area < 0 || area >= nav_area_count || !(cost >= 1.0f)) {
        log::warn("nav: area cost ", cost, " for area ", area, " ignored (areas 0..",
                  nav_area_count - 1, ", costs 1 or more)");
        return;
    }
    // Stored even when there is no crowd. A running crowd has its own filter for each entry of
    // filter_masks, at the same index, and these are updated one by one.
    impl_->area_costs[static_cast<std::size_t>(area)] = cost;
    if (impl_->crowd)
        for (std::size_t i = 0; i < impl_->filter_masks.size(); ++i)
            impl_->crowd->getEditableFilter(static_cast<int>(i))->setAreaCost(area, cost);
}

// Queries.

nav_hit nav_world::sample_position(const vec3& point, float max_distance, int area_mask) const {
    nav_hit hit;
    // !(max_distance >= 0) refuses NaN as well as negative values; 0 is allowed.
    if (!impl_->ready() || !usable(point) || !(max_distance >= 0.0f)) return hit;
    // Keeps the search box finite when the caller passes infinity for "anywhere".
    max_distance = std::min(max_distance, 1e4f);
    const dtQueryFilter f = impl_->filter_for(area_mask);
    dtPolyRef ref = 0;
    vec3 nearest(0.0f);
    // Half extents of a box, whose corners lie farther off than max_distance. With 2, a point 2
    // aside and 2 down is inside the box but 2.83 away, so the distance is tested again below.
    const vec3 ext(max_distance);
    impl_->mesh->query()->findNearestPoly(ptr(point), ptr(ext), &f, &ref, &nearest.x);
    if (!ref) return hit;
    // Corrected before measuring, so that the limit and the reported distance both refer to the
    // real floor.
    nearest = impl_->mesh->on_floor(nearest);
    const float d = glm::distance(point, nearest);
    if (d > max_distance) return hit;
    unsigned char area = 0;
    impl_->mesh->mesh()->getPolyArea(ref, &area);
    hit.found = true;
    hit.position = nearest;
    hit.distance = d;
    hit.area = area;
    // One bit per area: area 3 gives 8.
    hit.mask = 1 << area;
    return hit;
}

// Returns the corners from start to end, both snapped to the mesh, or nothing when either has no
// polygon within destination_extents. A target that cannot be reached still gives a path, to the
// closest polygon found, so callers who need to arrive must compare the last point with `to`.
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
    // The last polygon differs from b when the target is cut off or the path was truncated at
    // max_path_polys. The end then moves to that polygon's point closest to the target, so the
    // line ends within the polygons found.
    if (polys[static_cast<std::size_t>(n - 1)] != b)
        q->closestPointOnPoly(polys[static_cast<std::size_t>(n - 1)], ptr(pb), &pb.x, nullptr);
    std::array<float, max_path_polys * 3> pts{};
    int np = 0;
    q->findStraightPath(ptr(pa), ptr(pb), polys.data(), n, pts.data(), nullptr, nullptr, &np,
                        max_path_polys);
    // Corners come as packed x, y, z triples: corner 2 starts at float 6.
    for (int i = 0; i < np; ++i) out.push_back(impl_->mesh->on_floor(to_vec(pts.data() + i * 3)));
    return out;
}

// Components.

void nav_world::add_agent(nav_agent& a) {
    // A slot of 0 or more means the agent is registered already; a second call changes nothing.
    if (a.slot_.value >= 0) return;
    int slot;
    // Freed slots are used again before the array grows. Components hold indices, so records are
    // not erased, which would shift the ones behind them.
    if (!impl_->free_agents.empty()) {
        slot = impl_->free_agents.back();
        impl_->free_agents.pop_back();
    } else {
        slot = static_cast<int>(impl_->agents.size());
        impl_->agents.emplace_back();
    }
    // Taken only after emplace_back(), which may move the records and leave earlier references
    // dangling.
    impl::agent_rec& r = impl_->agents[static_cast<std::size_t>(slot)];
    r = impl::agent_rec{};
    r.agent = &a;
    a.slot_.value = slot;
    // The result is not needed here: an agent that finds no place stays registered, and build()
    // tries it again.
    impl_->place(r, a.transform().position() - vec3(0.0f, a.base_offset, 0.0f));
}

void nav_world::remove_agent(nav_agent& a) {
    const int slot = a.slot_.value;
    if (slot < 0 || slot >= static_cast<int>(impl_->agents.size())) return;
    impl::agent_rec& r = impl_->agents[static_cast<std::size_t>(slot)];
    // The record has to point back at this agent, so that a stale or copied slot number cannot
    // release another agent's record.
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
        // removeObstacle() only queues a request. The flag makes the next sync_obstacles() run the
        // update that closes the hole, even if no other obstacle changed.
        impl_->cache_dirty = true;
    }
    impl_->drop_stand_in(r);
    r = impl::obstacle_rec{};
    impl_->free_obstacles.push_back(slot);
    o.slot_.value = -1;
}

namespace {
// Null for slot -1 and for slots past the end. The pointer holds only until the vector grows, so
// use it within the call.
template <class R>
R* record(std::vector<R>& v, int slot) {
    return slot >= 0 && slot < static_cast<int>(v.size()) ? &v[static_cast<std::size_t>(slot)]
                                                          : nullptr;
}
}  // namespace

// The agent must already be in the crowd. A target given while it is off the mesh is not
// remembered for later; the caller gets false and has to ask again.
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

// Drops the path and puts the agent on the mesh near the position. The result tells whether a mesh
// point was found; an object that is moved here goes to the raw position when there was none.
bool nav_world::agent_warp(nav_agent& a, const vec3& position) {
    if (!usable(position)) {
        log::warn("nav_agent on '", a.owner().name, "': warp to an unusable position ignored");
        return false;
    }
    auto* r = record(impl_->agents, a.slot_.value);
    if (!r) {
        // A switched-off agent: its object goes to the mesh point, where the agent will
        // start from once it is switched on.
        const vec3 at = impl_->nearest(a, position);
        const bool found = usable(at);
        a.transform().set_position((found ? at : position) + vec3(0.0f, a.base_offset, 0.0f));
        return found;
    }
    r->has_path = false;
    r->arrived = false;
    const bool ok = impl_->place(*r, position);
    // The crowd's own point differs from the requested one when that lay off the mesh, so it is
    // read back after placing.
    const vec3 at = ok ? impl_->mesh->on_floor(to_vec(impl_->crowd_agent(*r)->npos)) : position;
    if (a.update_position) a.transform().set_position(at + vec3(0.0f, a.base_offset, 0.0f));
    // Noted as seen so that steer_agents_before() does not take the warp for an outside move and
    // follow it again.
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
    // Without a target the agent stands still but stays in the crowd, where others still steer
    // around it.
    if (r->crowd >= 0 && impl_->crowd) impl_->crowd->resetMoveTarget(r->crowd);
}

void nav_world::agent_set_velocity(nav_agent& a, const vec3& v) {
    auto* r = record(impl_->agents, a.slot_.value);
    if (!r) return;
    if (dtCrowdAgent* ag = impl_->crowd_agent(*r)) {
        // Only a starting value: the next crowd update works out a new nvel and turns vel towards
        // it within the agent's acceleration.
        dtVcopy(ag->vel, ptr(v));
        dtVcopy(ag->nvel, ptr(v));
    }
}

// Starts from the object's own place, so an agent without a crowd agent still reports a position,
// with the destination equal to it. `detail` selects the costlier parts; without
// agent_detail::places the position stays the object's.
nav_world::agent_view nav_world::agent_state(const nav_agent& a, agent_detail detail) const {
    agent_view v;
    v.position = a.transform().position() - vec3(0.0f, a.base_offset, 0.0f);
    v.destination = v.position;
    auto* r = record(impl_->agents, a.slot_.value);
    if (!r) return v;
    const dtCrowdAgent* ag = impl_->crowd_agent(*r);
    if (!ag) return v;
    v.on_mesh = ag->state == DT_CROWDAGENT_STATE_WALKING;
    v.velocity = to_vec(ag->vel);
    v.desired_velocity = to_vec(ag->dvel);
    // Arrived and halted agents had their crowd target reset, so targetState and targetPos say
    // nothing about them. Their path and end come from the record instead.
    const bool parked = r->arrived || r->halted;
    v.has_path = r->has_path && (parked || (ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
                                            ag->targetState != DT_CROWDAGENT_TARGET_FAILED));
    const vec3 pos = to_vec(ag->npos);
    const vec3 end = v.has_path ? (parked ? r->destination : to_vec(ag->targetPos)) : pos;
    if (detail == agent_detail::places) {
        v.position = impl_->mesh->on_floor(pos);
        v.destination = v.has_path ? impl_->mesh->on_floor(end) : v.position;
    }
    if (detail == agent_detail::remaining && v.has_path) {
        // Without a valid corridor the straight distance is given, which can be shorter than the
        // walk around corners.
        if (parked || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
            v.remaining = glm::distance(pos, end);
        else
            v.remaining = impl_->remaining(*r, *ag);
    }
    return v;
}

// The frame.

namespace {

// In degrees, as the 2 degree limit and the deg2rad conversion in sync_obstacles() expect.
float yaw_of(const quat& q) { return to_euler(q).y; }

// Exact comparison is right here: an unchanged component gives the same values again, and even a
// small change should reach the crowd.
bool same_params(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
           a.maxSpeed == b.maxSpeed && a.collisionQueryRange == b.collisionQueryRange &&
           a.pathOptimizationRange == b.pathOptimizationRange &&
           a.separationWeight == b.separationWeight && a.updateFlags == b.updateFlags &&
           a.obstacleAvoidanceType == b.obstacleAvoidanceType &&
           a.queryFilterType == b.queryFilterType;
}

}  // namespace

// The order matters: obstacles are carved before the crowd steers, component changes go in before
// the crowd step, and the results go out to the objects after it. With dt 0 the first two still
// run, so outside moves are followed while time stands still.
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
    // Takes over removals queued by remove_obstacle() and resets the flag in one step.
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
            // Measured from where it was last carved, not from the last frame, so slow movement
            // adds up: at 0.2 m a frame and a threshold of 0.5, the third frame carves anew.
            const bool moved = glm::distance(c, r.carved_at) > o->move_threshold ||
                               std::abs(delta_angle(r.carved_yaw, yaw)) > 2.0f;
            if (want && !moved) continue;
            // The tile cache cannot shift an obstacle, so a move is a removal followed by an add.
            cache->removeObstacle(r.ref);
            r.ref = 0;
            changed = true;
        }
        if (!want) continue;
        // The tile cache cuts out just the footprint; grow it by the agent radius, as the
        // mesh's own walls are kept that far from agents too.
        const float grow = settings_.agent_radius;
        dtStatus st;
        // Two tries at most: if the first finds the queue full, an update drains it, and the
        // second result stands whatever it is.
        for (int attempt = 0;; ++attempt) {
            if (round) {
                st = cache->addObstacle(ptr(base), radius + grow, height, &r.ref);
            } else {
                // Grown sideways only. A 2 m wide box with an agent radius of 0.5 gets a half
                // width of 1.5.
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
    // One update after the loop covers all the changes of this pass together.
    if (changed) impl_->mesh->update_obstacles(true);
}

// Keeps a standing crowd agent where an uncarved obstacle is, so that others steer around it.
// Tries the cheapest way first: leave it, slide it, place it anew. `rec` must point to an
// impl::obstacle_rec.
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
        if (glm::length(off) < 1.0f && ag->corridor.movePosition(ptr(base), impl_->mesh->query(),
                                                                 impl_->crowd->getFilter(0))) {
            // Read back from the corridor, since movePosition() keeps the point on the mesh and
            // may stop short of the base.
            dtVcopy(ag->npos, ag->corridor.getPos());
            dtVset(ag->vel, 0.0f, 0.0f, 0.0f);
            return;
        }
    }
    impl_->place_stand_in(r, base, radius, height);
}

// Carries component state into the crowd ahead of its step: outside moves, then stop and resume,
// then arrival and braking, and last the parameters, which need the speed worked out on the way.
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
        // Fetched after follow_object(), which may have placed the agent anew.
        dtCrowdAgent* ag = impl_->crowd_agent(r);
        if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;

        // A plan that fails here is not retried every frame: the errand is dropped.
        if (r.has_path && r.halted && !a->is_stopped && !impl_->plan(r, r.requested)) {
            r.has_path = false;
            r.halted = false;
        }
        if (r.has_path && !r.halted && a->is_stopped && !r.arrived) {
            // Saved first, as resetMoveTarget() wipes targetPos. has_path stays set, so clearing
            // is_stopped plans to r.requested again.
            r.destination = to_vec(ag->targetPos);
            impl_->crowd->resetMoveTarget(r.crowd);
            r.halted = true;
        }

        float max_speed = a->speed;
        if (r.has_path && !r.arrived && !r.halted &&
            ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            const float left =
                impl_->estimate_remaining(*ag) - std::max(a->stopping_distance, 0.0f);
            if (left <= arrive_epsilon) {
                r.destination = to_vec(ag->targetPos);
                impl_->crowd->resetMoveTarget(r.crowd);
                // has_path stays set beside it, so the branch below can notice a push and send the
                // agent back.
                r.arrived = true;
            } else if (a->auto_braking) {
                // The speed from which the agent can still stop in the distance left.
                const float brake = std::sqrt(2.0f * std::max(a->acceleration, 0.1f) * left);
                max_speed = std::min(max_speed, std::max(brake, 0.05f));
            }
        } else if (r.arrived && r.has_path) {
            // Pushed well away from the end (by others): walk back.
            const float off = glm::distance(to_vec(ag->npos), r.destination);
            // With a stopping distance of 0.5 and a radius of 0.4, a push beyond 0.9 m counts. If
            // no way back is found, the present place becomes the destination, so the search is
            // not repeated every frame.
            if (off > std::max(a->stopping_distance, 0.0f) + a->radius &&
                !impl_->plan(r, r.requested))
                r.destination = to_vec(ag->npos);
        }

        const dtCrowdAgentParams p = impl_->params_for(r, max_speed);
        // r.applied mirrors what the crowd was last given, so a steady agent costs only this
        // comparison.
        if (!same_params(p, r.applied)) {
            impl_->crowd->updateAgentParameters(r.crowd, &p);
            r.applied = p;
        }
    }
}

// Slides the agent along the mesh for moves under 1 m, which keeps its corridor and path, and
// otherwise places it anew and plans again. `rec` must point to an impl::agent_rec.
void nav_world::follow_object(void* rec, const vec3& at) {
    auto& r = *static_cast<impl::agent_rec*>(rec);
    dtCrowdAgent* ag = impl_->crowd_agent(r);
    if (ag && ag->state == DT_CROWDAGENT_STATE_WALKING) {
        const dtQueryFilter* f = impl_->crowd->getFilter(ag->params.queryFilterType);
        const vec3 from = to_vec(ag->npos);
        if (glm::distance(from, at) < 1.0f &&
            ag->corridor.movePosition(ptr(at), impl_->mesh->query(), f)) {
            const vec3 got = to_vec(ag->corridor.getPos());
            // movePosition() can succeed and still stop at a wall, so the miss is checked. Height
            // is left out, as the object and the polygon may differ there without being apart.
            const vec2 miss(got.x - at.x, got.z - at.z);
            if (glm::length(miss) < 0.1f) {
                dtVcopy(ag->npos, ptr(got));
                // The object's place, not the corridor's: the next frame compares the object with
                // this value.
                r.seen = at;
                return;
            }
        }
    }
    // Halted and arrived agents are left out, as a new plan would set them walking.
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
        const vec3 pos = impl_->mesh->on_floor(to_vec(ag->npos));
        if (a->update_position) {
            t.set_position(pos + vec3(0.0f, a->base_offset, 0.0f));
            // The next frame compares the object with this, so our own move is not taken for an
            // outside one; moved_epsilon absorbs the rounding from base_offset.
            r.seen = pos;
            r.seen_valid = true;
        }
        if (a->update_rotation) {
            const vec3 flat(ag->vel[0], 0.0f, ag->vel[2]);
            // At very low speed the direction is mostly jitter, so the agent keeps its facing.
            if (glm::length(flat) > turn_min_speed)
                t.set_rotation(rotate_towards(t.rotation(), look_rotation(flat),
                                              std::max(a->angular_speed, 0.0f) * dt));
        }
    }
}

}  // namespace engine
