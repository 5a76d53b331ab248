#include "engine/nav/detour/crowd_replay.h"

#include <chrono>
#include <vector>

#include "engine/nav/detour/nav_crowd.h"

namespace engine::nav_detail {

namespace {

constexpr float moving_speed = 0.1f;  // m/s: slower counts as standing

bool moving(const dtCrowdAgent& a) {
    return a.active && a.targetState != DT_CROWDAGENT_TARGET_NONE && dtVlen(a.vel) > moving_speed;
}

}  // namespace

struct crowd_replay::impl {
    dtCrowd* source = nullptr;
    dtCrowd* crowd = nullptr;
    // By the source's agent index: the copy's index (-1 when none) and what it was last asked.
    struct twin {
        int copy = -1;
        unsigned char state = DT_CROWDAGENT_TARGET_NONE;
        dtPolyRef ref = 0;
        float target[3] = {0, 0, 0};
    };
    std::vector<twin> twins;

    struct request {
        int agent = -1;
        unsigned char state = DT_CROWDAGENT_TARGET_NONE;
        dtPolyRef ref = 0;
        float target[3] = {0, 0, 0};
    };
    struct update {
        float dt = 0.0f;
        std::vector<request> requests;
    };
    std::vector<update> updates;
    std::size_t walking = 0;

    // The request that makes the copy's twin want what the source's agent wants, if it changed.
    bool changed(twin& t, const dtCrowdAgent& a, request& out) {
        unsigned char state = a.targetState;
        // A target still being planned is asked for again in the copy, which plans it itself.
        if (state != DT_CROWDAGENT_TARGET_NONE && state != DT_CROWDAGENT_TARGET_VELOCITY)
            state = DT_CROWDAGENT_TARGET_VALID;
        const bool same =
            t.state == state && t.ref == a.targetRef && dtVequal(t.target, a.targetPos);
        if (same) return false;
        t.state = state;
        t.ref = a.targetRef;
        dtVcopy(t.target, a.targetPos);
        out.agent = t.copy;
        out.state = state;
        out.ref = a.targetRef;
        dtVcopy(out.target, a.targetPos);
        return true;
    }

    void apply(const request& r) const {
        if (r.state == DT_CROWDAGENT_TARGET_NONE)
            crowd->resetMoveTarget(r.agent);
        else if (r.state == DT_CROWDAGENT_TARGET_VELOCITY)
            crowd->requestMoveVelocity(r.agent, r.target);
        else
            crowd->requestMoveTarget(r.agent, r.ref, r.target);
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
    float widest = 0.1f;  // metres
    for (int i = 0; i < n; ++i)
        if (from.crowd->getAgent(i)->active)
            widest = std::max(widest, from.crowd->getAgent(i)->params.radius);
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
    for (int i = 0; i < n; ++i) {
        const dtCrowdAgent* a = from.crowd->getAgent(i);
        if (!a->active) continue;
        impl::twin& t = m.twins[static_cast<std::size_t>(i)];
        t.copy = m.crowd->addAgent(a->npos, &a->params);
        if (t.copy < 0) continue;
        impl::request r;
        if (m.changed(t, *a, r)) m.apply(r);
    }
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
        impl::twin& t = m.twins[static_cast<std::size_t>(i)];
        impl::request r;
        if (a->active && t.copy >= 0 && m.changed(t, *a, r)) u.requests.push_back(r);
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
    for (const impl::twin& t : impl_->twins) n += t.copy >= 0 ? 1 : 0;
    return n;
}

std::size_t crowd_replay::walking() const { return impl_->walking; }

std::size_t crowd_replay::replay_walking() const {
    const impl& m = *impl_;
    if (!m.crowd) return 0;
    std::size_t n = 0;
    for (const impl::twin& t : m.twins)
        if (t.copy >= 0 && moving(*m.crowd->getAgent(t.copy))) ++n;
    return n;
}

}  // namespace engine::nav_detail

namespace engine::nav_detail {

std::vector<vec3> crowd_replay::replay_positions() const {
    const impl& m = *impl_;
    std::vector<vec3> out;
    for (const impl::twin& t : m.twins)
        if (m.crowd && t.copy >= 0) out.push_back(to_vec(m.crowd->getAgent(t.copy)->npos));
    return out;
}

}  // namespace engine::nav_detail
