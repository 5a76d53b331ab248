#include "engine/nav/detour/crowd_replay.h"

#include <chrono>
#include <vector>

#include "engine/nav/detour/nav_crowd.h"

namespace engine::nav_detail {

namespace {

constexpr float moving_speed = 0.1f;  // m/s: slower counts as standing
// Further than this between two updates, the source placed its agent anew (the nav world
// slides an agent it follows only up to 1 m), so the copy's twin is placed anew too.
constexpr float placed_anew = 1.0f;  // metres

bool moving(const dtCrowdAgent& a) {
    return a.active && a.targetState != DT_CROWDAGENT_TARGET_NONE && dtVlen(a.vel) > moving_speed;
}

bool same_params(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
           a.maxSpeed == b.maxSpeed && a.collisionQueryRange == b.collisionQueryRange &&
           a.pathOptimizationRange == b.pathOptimizationRange &&
           a.separationWeight == b.separationWeight && a.updateFlags == b.updateFlags &&
           a.obstacleAvoidanceType == b.obstacleAvoidanceType &&
           a.queryFilterType == b.queryFilterType;
}

}  // namespace

struct crowd_replay::impl {
    dtCrowd* source = nullptr;
    dtCrowd* crowd = nullptr;

    // By the source's agent slot: what the copy was last asked to hold there. A slot of the
    // source is reused by whichever agent the game adds next, so the copy follows the slot's
    // comings and goings, not one agent's.
    struct twin {
        bool present = false;
        unsigned char state = DT_CROWDAGENT_TARGET_NONE;
        dtPolyRef ref = 0;
        float target[3] = {0, 0, 0};
        float seen[3] = {0, 0, 0};  // the source agent's position at the last record
        dtCrowdAgentParams params{};
    };
    std::vector<twin> twins;
    // By the source's slot: the copy's agent index, -1 when none. Kept as the replay goes.
    std::vector<int> copies;

    enum class kind : unsigned char { add, remove, params, target };
    struct request {
        kind what = kind::target;
        int slot = -1;
        unsigned char state = DT_CROWDAGENT_TARGET_NONE;
        dtPolyRef ref = 0;
        float at[3] = {0, 0, 0};  // the target, or where an added agent starts
        dtCrowdAgentParams params{};
    };
    struct update {
        float dt = 0.0f;
        std::vector<request> requests;
    };
    std::vector<update> updates;
    std::size_t walking = 0;

    // The requests that make the copy hold in slot `i` what the source holds there now.
    void follow(int i, const dtCrowdAgent& a, std::vector<request>& out) {
        twin& t = twins[static_cast<std::size_t>(i)];
        request r;
        r.slot = i;
        if (!a.active) {
            if (t.present) {
                r.what = kind::remove;
                out.push_back(r);
                t = twin{};
            }
            return;
        }
        if (t.present && dtVdist(t.seen, a.npos) > placed_anew) {
            r.what = kind::remove;
            out.push_back(r);
            t = twin{};
        }
        dtVcopy(t.seen, a.npos);
        if (!t.present) {
            t.present = true;
            t.params = a.params;
            r.what = kind::add;
            r.params = a.params;
            dtVcopy(r.at, a.npos);
            out.push_back(r);
        } else if (!same_params(t.params, a.params)) {
            t.params = a.params;
            r.what = kind::params;
            r.params = a.params;
            out.push_back(r);
        }
        unsigned char state = a.targetState;
        // A target still being planned is asked for again in the copy, which plans it itself.
        if (state != DT_CROWDAGENT_TARGET_NONE && state != DT_CROWDAGENT_TARGET_VELOCITY)
            state = DT_CROWDAGENT_TARGET_VALID;
        if (t.state == state && t.ref == a.targetRef && dtVequal(t.target, a.targetPos)) return;
        t.state = state;
        t.ref = a.targetRef;
        dtVcopy(t.target, a.targetPos);
        r.what = kind::target;
        r.state = state;
        r.ref = a.targetRef;
        dtVcopy(r.at, a.targetPos);
        out.push_back(r);
    }

    void apply(const request& r) {
        int& copy = copies[static_cast<std::size_t>(r.slot)];
        switch (r.what) {
            case kind::add:
                copy = crowd->addAgent(r.at, &r.params);
                return;
            case kind::remove:
                if (copy >= 0) crowd->removeAgent(copy);
                copy = -1;
                return;
            case kind::params:
                if (copy >= 0) crowd->updateAgentParameters(copy, &r.params);
                return;
            case kind::target:
                if (copy < 0) return;
                if (r.state == DT_CROWDAGENT_TARGET_NONE)
                    crowd->resetMoveTarget(copy);
                else if (r.state == DT_CROWDAGENT_TARGET_VELOCITY)
                    crowd->requestMoveVelocity(copy, r.at);
                else
                    crowd->requestMoveTarget(copy, r.ref, r.at);
                return;
        }
    }

    ~impl() { dtFreeCrowd(crowd); }
};

crowd_replay::crowd_replay(nav_world& source) : impl_(std::make_unique<impl>()) {
    nav_world::impl& from = source.internals();
    if (!from.ready()) return;
    impl& m = *impl_;
    m.source = from.crowd;
    m.crowd = dtAllocCrowd();
    const int n = from.crowd->getAgentCount();
    // The placement box is 2 x 1.5 x 2 agent radii of the widest agent the crowd was made for:
    // the same box as the source's, or agents it places would miss the mesh in the copy.
    const float widest = from.crowd->getQueryHalfExtents()[0] * 0.5f;
    if (!m.crowd->init(n, widest, from.mesh->mesh())) {
        dtFreeCrowd(m.crowd);
        m.crowd = nullptr;
        return;
    }
    for (int i = 0; i < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++i)
        m.crowd->setObstacleAvoidanceParams(i, from.crowd->getObstacleAvoidanceParams(i));
    for (int i = 0; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i)
        *m.crowd->getEditableFilter(i) = *from.crowd->getFilter(i);
    m.twins.resize(static_cast<std::size_t>(n));
    m.copies.assign(static_cast<std::size_t>(n), -1);
    std::vector<impl::request> start;
    for (int i = 0; i < n; ++i) m.follow(i, *from.crowd->getAgent(i), start);
    for (const impl::request& r : start) m.apply(r);
}

crowd_replay::~crowd_replay() = default;

bool crowd_replay::ready() const { return impl_->crowd != nullptr; }

void crowd_replay::record(float dt) {
    impl& m = *impl_;
    if (!m.crowd) return;
    impl::update u;
    u.dt = dt;
    m.walking = 0;
    const int n = std::min(m.source->getAgentCount(), static_cast<int>(m.twins.size()));
    for (int i = 0; i < n; ++i) {
        const dtCrowdAgent* a = m.source->getAgent(i);
        if (moving(*a)) ++m.walking;
        m.follow(i, *a, u.requests);
    }
    m.updates.push_back(std::move(u));
}

double crowd_replay::replay() {
    impl& m = *impl_;
    using clock = std::chrono::steady_clock;
    double seconds = 0.0;
    if (m.crowd)
        for (const impl::update& u : m.updates) {
            const auto t0 = clock::now();
            for (const impl::request& r : u.requests) m.apply(r);
            m.crowd->update(u.dt, nullptr);
            seconds += std::chrono::duration<double>(clock::now() - t0).count();
        }
    m.updates.clear();
    return seconds;
}

std::size_t crowd_replay::recorded_updates() const { return impl_->updates.size(); }

std::size_t crowd_replay::agents() const {
    std::size_t n = 0;
    for (const int c : impl_->copies) n += c >= 0 ? 1 : 0;
    return n;
}

std::size_t crowd_replay::walking() const { return impl_->walking; }

std::size_t crowd_replay::replay_walking() const {
    const impl& m = *impl_;
    if (!m.crowd) return 0;
    std::size_t n = 0;
    for (const int c : m.copies)
        if (c >= 0 && moving(*m.crowd->getAgent(c))) ++n;
    return n;
}

std::vector<vec3> crowd_replay::replay_positions() const {
    const impl& m = *impl_;
    std::vector<vec3> out;
    if (m.crowd)
        for (const int c : m.copies)
            if (c >= 0) out.push_back(to_vec(m.crowd->getAgent(c)->npos));
    return out;
}

}  // namespace engine::nav_detail
