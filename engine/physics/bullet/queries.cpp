// Overlap and ray queries. Overlaps come in collider creation order, ray hits by distance.
#include <algorithm>

#include "engine/physics/bullet/backend.h"
#include "engine/physics/physics_world.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr float max_ray = 1.0e5f;  // metres; an endless ray stops here

bool passes(const collider_state& c, layer_mask mask, query_triggers triggers) {
    if (!mask_has(mask, c.layer)) return false;
    return !(c.owner->is_trigger && triggers == query_triggers::ignore);
}

// The world pose of a collider's shape as the Bullet world holds it now.
btTransform shape_pose(const collider_state& c) {
    if (c.object_in_world) return c.object->getWorldTransform();
    if (c.body && c.body->body) {
        const btTransform& f = c.body->body->getWorldTransform();
        if (c.child_index < 0 || !c.body->compound) return f;
        return f * c.body->compound->getChildTransform(c.child_index);
    }
    return c.pose();
}

struct candidates : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> found;
    bool process(const btBroadphaseProxy* p) override {
        found.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
        return true;
    }
};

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
            return (pose.getOrigin() - centre).length2() <= (r + c.radius) * (r + c.radius);
        case collider_kind::box: {
            const btVector3 local = pose.invXform(centre);
            const btVector3 h = to_bt(c.half);
            const btVector3 q(std::clamp(local.x(), -h.x(), h.x()),
                              std::clamp(local.y(), -h.y(), h.y()),
                              std::clamp(local.z(), -h.z(), h.z()));
            return (local - q).length2() <= r * r;
        }
        case collider_kind::capsule: {
            const btVector3 local = pose.invXform(centre);
            btVector3 q(0, 0, 0);
            q[c.axis] = std::clamp(local[c.axis], -c.half_segment, c.half_segment);
            return (local - q).length2() <= (r + c.radius) * (r + c.radius);
        }
        default: {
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

template <class F>
void each_candidate_collider(backend& be, const btVector3& lo, const btVector3& hi, F&& f) {
    candidates cands;
    be.broadphase.aabbTest(lo, hi, cands);
    for (const btCollisionObject* o : cands.found) {
        if (o->getUserIndex() == owned_by_collider) {
            f(*static_cast<collider_state*>(o->getUserPointer()));
        } else if (o->getUserIndex() == owned_by_body) {
            for (collider_state* c : static_cast<body_state*>(o->getUserPointer())->solids) f(*c);
        }
    }
}

void sort_by_creation(std::vector<collider_state*>& v) {
    std::sort(v.begin(), v.end(),
              [](const collider_state* a, const collider_state* b) { return a->order < b->order; });
}

struct ray_collector : btCollisionWorld::RayResultCallback {
    layer_mask mask = all_layers;
    query_triggers triggers = query_triggers::include;
    bool all = false;
    const body_state* exclude = nullptr;
    struct hit {
        float fraction;
        btVector3 normal;
        collider_state* c;
    };
    std::vector<hit> hits;

    bool needsCollision(btBroadphaseProxy* p) const override {
        const object_info i = info_of(static_cast<const btCollisionObject*>(p->m_clientObject));
        if (!i.known) return false;
        if (exclude && i.body == exclude) return false;
        if (i.single && !passes(*i.single, mask, triggers)) return false;
        return (static_cast<std::uint32_t>(mask) & i.layers) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        collider_state* c = collider_at(r.m_collisionObject, index);
        if (!c || !passes(*c, mask, triggers)) return m_closestHitFraction;
        const btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                            : r.m_collisionObject->getWorldTransform().getBasis() *
                                                  r.m_hitNormalLocal;
        hits.push_back({r.m_hitFraction, n, c});
        m_collisionObject = r.m_collisionObject;
        if (!all) m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

raycast_hit make_hit(const ray& r, float length, const ray_collector::hit& h) {
    raycast_hit out;
    out.distance = h.fraction * length;
    out.point = r.point_at(out.distance);
    out.normal = from_bt(h.normal.length2() > 0 ? h.normal.normalized() : h.normal);
    out.collider = h.c->owner;
    out.rigidbody = h.c->body ? h.c->body->owner : nullptr;
    return out;
}

void cast(backend& be, const ray& r, float length, ray_collector& cb) {
    be.prepare(false);
    const btVector3 from = to_bt(r.origin);
    const btVector3 to = to_bt(r.point_at(length));
    be.dynamics.rayTest(from, to, cb);
    std::stable_sort(cb.hits.begin(), cb.hits.end(), [](const auto& a, const auto& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.c->order < b.c->order;
    });
}

}  // namespace

namespace physics_detail {

// Used by the wheels: the nearest solid hit that is not part of `self`.
bool cast_ray_excluding(backend& be, const vec3& from, const vec3& dir, float length,
                        const body_state* self, layer_mask mask, float& distance, vec3& normal) {
    ray_collector cb;
    cb.triggers = query_triggers::ignore;
    cb.exclude = self;
    cb.mask = mask;
    const btVector3 a = to_bt(from);
    const btVector3 b = to_bt(from + dir * length);
    be.dynamics.rayTest(a, b, cb);
    if (cb.hits.empty()) return false;
    auto best = std::min_element(cb.hits.begin(), cb.hits.end(), [](const auto& x, const auto& y) {
        return x.fraction < y.fraction;
    });
    distance = best->fraction * length;
    normal = from_bt(best->normal.length2() > 0 ? best->normal.normalized() : best->normal);
    return true;
}

}  // namespace physics_detail

ray::ray(const vec3& o, const vec3& d) : origin(o) {
    const float len = glm::length(d);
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
        if (!any && passes(s, mask, triggers) && sphere_touches(be, s, c, radius)) any = true;
    });
    return any;
}

bool physics_world::check_box(const vec3& center, const vec3& half_extents, const quat& orientation,
                              layer_mask mask, query_triggers triggers) {
    physics_detail::backend& be = *backend_;
    be.prepare(false);
    btBoxShape box(to_bt(glm::max(glm::abs(half_extents), vec3(1e-4f))));
    box.setMargin(0.0f);
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(to_bt(center, orientation));
    btVector3 lo, hi;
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
    if (!(length > 0.0f)) return false;
    ray_collector cb;
    cb.mask = mask;
    cb.triggers = triggers;
    cast(*backend_, r, length, cb);
    if (cb.hits.empty()) return false;
    hit = make_hit(r, length, cb.hits.front());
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
    ray_collector cb;
    cb.mask = mask;
    cb.triggers = triggers;
    cb.all = true;
    cast(*backend_, r, length, cb);
    for (const auto& h : cb.hits) out.push_back(make_hit(r, length, h));
    return out;
}

bool physics_world::linecast(const vec3& start, const vec3& end, raycast_hit& hit, layer_mask mask,
                             query_triggers triggers) {
    const float length = glm::length(end - start);
    if (length <= 0.0f) return false;
    return raycast(ray(start, end - start), hit, length, mask, triggers);
}

bool physics_world::linecast(const vec3& start, const vec3& end, layer_mask mask,
                             query_triggers triggers) {
    raycast_hit ignored;
    return linecast(start, end, ignored, mask, triggers);
}

}  // namespace engine
