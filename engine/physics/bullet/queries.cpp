// Overlap and ray queries. Overlaps come in collider creation order, ray hits by distance
// (one per collider).
#include <algorithm>

#include "engine/physics/bullet/backend.h"
#include "engine/physics/physics_world.h"

namespace engine {

using namespace physics_detail;

namespace {

// Both raycast and raycast_all clamp to this, so an infinite distance still gives a finite end
// point and a usable fraction of the length. A linecast goes through raycast and is cut at the
// same length.
constexpr float max_ray = 1.0e5f;         // metres; an endless ray stops here
// Only the broadphase segment is lengthened by this much; the shape tests keep the real end.
constexpr btScalar bounds_reach = 1e-3f;  // metres

// The layer must be in the mask whatever the collider is. A trigger is dropped only when the query
// asks to ignore triggers, and a solid collider never is for that reason.
bool passes(const collider_state& c, layer_mask mask, query_triggers triggers) {
    if (!mask_has(mask, c.layer)) return false;
    return !(c.owner->is_trigger && triggers == query_triggers::ignore);
}

// The world pose of a collider's shape as the Bullet world holds it now.
btTransform shape_pose(const collider_state& c) {
    // A collider with its own object in the world is placed by that object, even if it also has a
    // body.
    if (c.object_in_world) return c.object->getWorldTransform();
    if (c.body && c.body->body) {
        const btTransform& f = c.body->body->getWorldTransform();
        // Without a child index or a compound there is no child offset to apply, so the body's
        // transform is the shape's pose.
        if (c.child_index < 0 || !c.body->compound) return f;
        return f * c.body->compound->getChildTransform(c.child_index);
    }
    return c.pose();
}

// Gathers the objects first, so that the exact tests run after the broadphase walk has ended and
// not inside its callback.
struct candidates : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> found;
    bool process(const btBroadphaseProxy* p) override {
        found.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
        return true;
    }
};

// Bullet may report points that are close but still apart, so only a distance of zero or less
// counts: touching is a hit, a gap of 0.01 is not. The flag is never reset, so each pair needs a
// fresh one.
struct any_contact : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) hit = true;
        return 0;
    }
};

// Exact sphere test against a collider's shape.
bool sphere_touches(backend& be, const collider_state& c, const btVector3& centre, float r) {
    const btTransform pose = shape_pose(c);
    switch (c.owner->kind()) {
        case collider_kind::sphere:
            // Squares are compared to save the root. With radii 1 and 0.5 and centres 1.5 apart,
            // 2.25 <= 2.25 holds, so touching counts.
            return (pose.getOrigin() - centre).length2() <= (r + c.radius) * (r + c.radius);
        case collider_kind::box: {
            const btVector3 local = pose.invXform(centre);
            const btVector3 h = to_bt(c.half);
            // The nearest point of the box to the centre, in the box's own axes. For half extents
            // of 1 and a local centre (3, 0, 0.5) it is (1, 0, 0.5), 2 away. A centre inside the
            // box clamps to itself, giving distance 0 and so a hit.
            const btVector3 q(std::clamp(local.x(), -h.x(), h.x()),
                              std::clamp(local.y(), -h.y(), h.y()),
                              std::clamp(local.z(), -h.z(), h.z()));
            return (local - q).length2() <= r * r;
        }
        case collider_kind::capsule: {
            const btVector3 local = pose.invXform(centre);
            btVector3 q(0, 0, 0);
            // The nearest point on the capsule's inner segment, which lies along one local axis;
            // the other two coordinates stay 0. The capsule's radius is then added to the
            // sphere's, as for two spheres.
            q[c.axis] = std::clamp(local[c.axis], -c.half_segment, c.half_segment);
            return (local - q).length2() <= (r + c.radius) * (r + c.radius);
        }
        default: {
            // Other shapes go to Bullet's narrow phase. Both objects are temporaries that are
            // never added to the world, and the target carries this collider's shape alone, so the
            // other parts of a body cannot answer for it.
            btSphereShape sphere(r);
            btCollisionObject probe;
            probe.setCollisionShape(&sphere);
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
            btCollisionObject target;
            target.setCollisionShape(c.shape.get());
            target.setWorldTransform(pose);
            any_contact cb;
            be.dynamics.contactPairTest(&probe, &target, cb);
            return cb.hit;
        }
    }
}

// Hands f the colliders behind the objects whose bounds meet the box. These are only candidates: f
// must do its own filtering and exact test, and it cannot end the loop early.
template <class F>
void each_candidate_collider(backend& be, const btVector3& lo, const btVector3& hi, F&& f) {
    // The list keeps its room from query to query; one asked meanwhile makes its own.
    thread_local std::vector<const btCollisionObject*> spare;
    candidates cands;
    cands.found = std::move(spare);
    // The borrowed list still holds the last query's pointers, which may be stale; clearing drops
    // them but keeps the capacity.
    cands.found.clear();
    be.broadphase.aabbTest(lo, hi, cands);
    for (const btCollisionObject* o : cands.found) {
        // The user index says which type the user pointer has, so it must be checked before the
        // cast. Objects with any other index are skipped.
        if (o->getUserIndex() == owned_by_collider) {
            f(*static_cast<collider_state*>(o->getUserPointer()));
        } else if (o->getUserIndex() == owned_by_body) {
            // One object stands for all the body's solids, so each is passed on, even one far from
            // the box that was asked for.
            for (collider_state* c : static_cast<body_state*>(o->getUserPointer())->solids) f(*c);
        }
    }
    spare = std::move(cands.found);
}

// The broadphase reports objects in an order that depends on its tree, so results are sorted to
// make them repeatable.
void sort_by_creation(std::vector<collider_state*>& v) {
    std::sort(v.begin(), v.end(),
              [](const collider_state* a, const collider_state* b) { return a->order < b->order; });
}

// The objects whose bounds the segment passes through, as Bullet's broadphase finds them.
struct ray_candidates : btBroadphaseRayCallback {
    std::vector<const btCollisionObject*> found;
    ray_candidates(const btVector3& from, const btVector3& to) {
        const btVector3 span = to - from;
        // A segment of no length gets an arbitrary direction, as normalizing it would divide by
        // zero; its reach below is then 0.
        const btVector3 dir = span.length2() > 0 ? span.normalized() : btVector3(0, 0, 1);
        for (int k = 0; k < 3; ++k) {
            // An axis the ray does not move along gets a huge inverse in place of a division by
            // zero. The signs tell Bullet which side of a box the ray meets first on each axis.
            m_rayDirectionInverse[k] = dir[k] == btScalar(0) ? BT_LARGE_FLOAT : 1 / dir[k];
            m_signs[k] = m_rayDirectionInverse[k] < 0;
        }
        // The segment's length, since dir is a unit vector: a span of (3, 0, 4) gives (0.6, 0,
        // 0.8) and 5.
        m_lambda_max = dir.dot(span);
    }
    bool process(const btBroadphaseProxy* p) override {
        found.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
        return true;
    }
};

// The public raycasts fill this by position, so the order of the fields matters.
struct ray_query {
    layer_mask mask = all_layers;
    query_triggers triggers = query_triggers::include;
    bool all = false;
    const body_state* exclude = nullptr;
};

// The fraction runs from 0 at the start to 1 at the real end, not the lengthened one. The collider
// is borrowed, not owned.
struct ray_hit {
    float fraction;
    btVector3 normal;
    collider_state* c;
};

// Every collider the segment enters (or the nearest), nearest first, then by creation order.
// Each collider's own shape answers, so a ray that starts just outside one still finds it.
std::vector<ray_hit> cast(backend& be, const btVector3& from, const btVector3& to,
                          const ray_query& q) {
    // The broadphase leaves out bounds that the segment only touches at its end, and a ray
    // that ends on a surface must still find it: its candidates come from a little further.
    const btVector3 span = to - from;
    const btScalar length = span.length();
    // A 10 m ray looks for candidates up to 10.001 m, while ray_enters below is still given the 10
    // m end. A zero length skips the division.
    const btVector3 past = length > 0 ? to + span * (bounds_reach / length) : to;
    ray_candidates cands(from, past);
    be.broadphase.rayTest(from, past, cands);
    std::vector<ray_hit> hits;
    auto test = [&](collider_state& c) {
        if (!passes(c, q.mask, q.triggers)) return;
        ray_shape_hit h;
        if (ray_enters(c, shape_pose(c), from, to, h)) hits.push_back({h.fraction, h.normal, &c});
    };
    for (const btCollisionObject* o : cands.found) {
        if (o->getUserIndex() == owned_by_collider) {
            auto& c = *static_cast<collider_state*>(o->getUserPointer());
            // A collider with its own object can still belong to the excluded body, so its body is
            // compared too. The null check matters: without it, a query that excludes nothing
            // would drop every such collider that has no body.
            if (!q.exclude || c.body != q.exclude) test(c);
        } else if (o->getUserIndex() == owned_by_body) {
            auto* b = static_cast<body_state*>(o->getUserPointer());
            if (b == q.exclude) continue;
            for (collider_state* c : b->solids) test(*c);
        }
    }
    std::stable_sort(hits.begin(), hits.end(), [](const ray_hit& a, const ray_hit& b) {
        // Equal fractions fall back to creation order: two hits at 0.5 with orders 7 and 3 come
        // out as 3, then 7.
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.c->order < b.c->order;
    });
    // Candidates do not arrive by distance, so the nearest is known only once all have been tested
    // and sorted.
    if (!q.all && hits.size() > 1) hits.resize(1);
    return hits;
}

std::vector<ray_hit> cast(backend& be, const ray& r, float length, const ray_query& q) {
    // Must come before the broadphase and the poses are read. The wheels call the other overload
    // directly and so do not pass through here.
    be.prepare(false);
    return cast(be, to_bt(r.origin), to_bt(r.point_at(length)), q);
}

// The length must be the one given to cast, because the fraction is a share of it: 0.25 of 20 m is
// a distance of 5 m.
raycast_hit make_hit(const ray& r, float length, const ray_hit& h) {
    raycast_hit out;
    out.distance = h.fraction * length;
    out.point = r.point_at(out.distance);
    // A zero normal is passed on as it is, since normalizing it would divide by zero.
    out.normal = from_bt(h.normal.length2() > 0 ? h.normal.normalized() : h.normal);
    out.collider = h.c->owner;
    out.rigidbody = h.c->body ? h.c->body->owner : nullptr;
    return out;
}

}  // namespace

namespace physics_detail {

// Used by the wheels: the nearest solid hit that is not part of `self`.
bool cast_ray_excluding(backend& be, const vec3& from, const vec3& dir, float length,
                        const body_state* self, layer_mask mask, float& distance, vec3& normal) {
    // The distance is a true length only if dir is a unit vector, as it is not normalized here.
    // When nothing is hit, distance and normal keep their old values.
    ray_query q;
    q.triggers = query_triggers::ignore;
    q.exclude = self;
    q.mask = mask;
    const auto hits = cast(be, to_bt(from), to_bt(from + dir * length), q);
    if (hits.empty()) return false;
    distance = hits.front().fraction * length;
    const btVector3& n = hits.front().normal;
    normal = from_bt(n.length2() > 0 ? n.normalized() : n);
    return true;
}

}  // namespace physics_detail

ray::ray(const vec3& o, const vec3& d) : origin(o) {
    const float len = glm::length(d);
    // The direction is kept at unit length so that distances along the ray are real ones: (0, 3,
    // 4) becomes (0, 0.6, 0.8). A zero direction becomes +Z.
    direction = len > 0.0f ? d / len : vec3(0.0f, 0.0f, 1.0f);
}

object* raycast_hit::game_object() const { return collider ? &collider->owner() : nullptr; }

std::size_t physics_world::overlap_sphere(const vec3& center, float radius,
                                          std::vector<collider*>& out, layer_mask mask,
                                          query_triggers triggers) {
    out.clear();
    physics_detail::backend& be = *backend_;
    be.prepare(false);
    const btVector3 c = to_bt(center);
    const btVector3 ext(radius, radius, radius);
    // Scratch space kept per thread to save allocations. Its pointers mean nothing after this
    // call, hence the clear on entry.
    thread_local std::vector<collider_state*> hits;
    hits.clear();
    each_candidate_collider(be, c - ext, c + ext, [&](collider_state& s) {
        if (passes(s, mask, triggers) && sphere_touches(be, s, c, radius)) hits.push_back(&s);
    });
    sort_by_creation(hits);
    for (collider_state* s : hits) out.push_back(s->owner);
    return out.size();
}

std::vector<collider*> physics_world::overlap_sphere(const vec3& center, float radius,
                                                     layer_mask mask, query_triggers triggers) {
    std::vector<collider*> out;
    overlap_sphere(center, radius, out, mask, triggers);
    return out;
}

bool physics_world::check_sphere(const vec3& center, float radius, layer_mask mask,
                                 query_triggers triggers) {
    physics_detail::backend& be = *backend_;
    be.prepare(false);
    const btVector3 c = to_bt(center);
    const btVector3 ext(radius, radius, radius);
    bool any = false;
    each_candidate_collider(be, c - ext, c + ext, [&](collider_state& s) {
        // The walk cannot be stopped, so once something is found the remaining candidates skip the
        // costly tests.
        if (!any && passes(s, mask, triggers) && sphere_touches(be, s, c, radius)) any = true;
    });
    return any;
}

bool physics_world::check_box(const vec3& center, const vec3& half_extents, const quat& orientation,
                              layer_mask mask, query_triggers triggers) {
    physics_detail::backend& be = *backend_;
    be.prepare(false);
    // Negative extents are read as their size and flat ones get a little thickness: (-2, 0, 1)
    // becomes (2, 0.0001, 1).
    btBoxShape box(to_bt(glm::max(glm::abs(half_extents), vec3(1e-4f))));
    box.setMargin(0.0f);
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(to_bt(center, orientation));
    btVector3 lo, hi;
    // The world-aligned bounds of the turned box, which can be larger than the box itself, so the
    // contact test below decides.
    box.getAabb(probe.getWorldTransform(), lo, hi);
    bool any = false;
    each_candidate_collider(be, lo, hi, [&](collider_state& s) {
        if (any || !passes(s, mask, triggers)) return;
        btCollisionObject target;
        target.setCollisionShape(s.shape.get());
        target.setWorldTransform(shape_pose(s));
        any_contact cb;
        be.dynamics.contactPairTest(&probe, &target, cb);
        any = cb.hit;
    });
    return any;
}

bool physics_world::raycast(const ray& r, raycast_hit& hit, float max_distance, layer_mask mask,
                            query_triggers triggers) {
    const float length = std::min(max_distance, max_ray);
    // Written as a negation so that a NaN distance is refused along with zero and negative ones.
    // On every false return, hit is left untouched.
    if (!(length > 0.0f)) return false;
    const auto hits = cast(*backend_, r, length, {mask, triggers, false, nullptr});
    if (hits.empty()) return false;
    hit = make_hit(r, length, hits.front());
    return true;
}

bool physics_world::raycast(const ray& r, float max_distance, layer_mask mask,
                            query_triggers triggers) {
    raycast_hit ignored;
    return raycast(r, ignored, max_distance, mask, triggers);
}

std::vector<raycast_hit> physics_world::raycast_all(const ray& r, float max_distance,
                                                    layer_mask mask, query_triggers triggers) {
    std::vector<raycast_hit> out;
    const float length = std::min(max_distance, max_ray);
    if (!(length > 0.0f)) return out;
    // The true flag keeps all hits, and cast has already put them nearest first.
    for (const auto& h : cast(*backend_, r, length, {mask, triggers, true, nullptr}))
        out.push_back(make_hit(r, length, h));
    return out;
}

bool physics_world::linecast(const vec3& start, const vec3& end, raycast_hit& hit, layer_mask mask,
                             query_triggers triggers) {
    const float length = glm::length(end - start);
    // Two equal points have no direction to cast along, so the answer is no hit, even inside a
    // collider.
    if (length <= 0.0f) return false;
    // The ray's constructor normalizes the difference and the length is passed separately, so
    // hit.distance is measured from start in world units.
    return raycast(ray(start, end - start), hit, length, mask, triggers);
}

bool physics_world::linecast(const vec3& start, const vec3& end, layer_mask mask,
                             query_triggers triggers) {
    raycast_hit ignored;
    return linecast(start, end, ignored, mask, triggers);
}

}  // namespace engine
