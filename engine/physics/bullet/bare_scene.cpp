/*
 * Sets up a plain Bullet world of static objects and dynamic bodies, steps it and answers overlap
 * and body queries. Shapes and objects are handed to plain_world, while impl keeps raw pointers to
 * the bodies. A body's index is its place in the order of add_body calls, and callers must stay
 * within that count. Forces are applied before a step, which uses them up, and poses are copied
 * out after it.
 */
#include "engine/physics/bullet/bare_scene.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/bullet/backend.h"
#include "engine/physics/bullet/plain_world.h"

namespace engine::physics_detail {

namespace {
// Static objects pair with every group but their own, so two of them never reach the narrow phase
// together.
const plain_world::filter static_filter{
    btBroadphaseProxy::StaticFilter,
    btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter};
}  // namespace

// poses[i] belongs to bodies[i]; both grow together in add_body.
struct bare_scene::impl {
    plain_world world{btVector3(0, -9.81f, 0)};
    std::vector<btRigidBody*> bodies;
    std::vector<btTransform> poses;

    // Size is the full height of each shape. Bullet's capsule height leaves out the caps, so size
    // 2 gives radius 0.5, a middle part of 1 and 2 in all.
    btCollisionShape* make(shape_kind kind, float size) {
        if (kind == sphere) return world.keep(std::make_unique<btSphereShape>(size * 0.5f));
        if (kind == box)
            return world.keep(std::make_unique<btBoxShape>(btVector3(size, size, size) * 0.5f));
        return world.keep(std::make_unique<btCapsuleShape>(size * 0.25f, size * 0.5f));
    }
};

bare_scene::bare_scene() : impl_(std::make_unique<impl>()) {}

bare_scene::~bare_scene() = default;

void bare_scene::add_mesh(const std::vector<vec3>& triangles) {
    plain_world& w = impl_->world;
    btTriangleMesh* mesh = w.keep_mesh(std::make_unique<btTriangleMesh>());
    // Leftover points that make no full triangle are dropped: 7 points give 2 triangles.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
        mesh->addTriangle(to_bt(triangles[i]), to_bt(triangles[i + 1]), to_bt(triangles[i + 2]));
    auto o = std::make_unique<btCollisionObject>();
    // The shape builds its bounding tree in the constructor, so the triangles have to be in the
    // mesh by now.
    o->setCollisionShape(w.keep(std::make_unique<btBvhTriangleMeshShape>(mesh, true)));
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    w.add(std::move(o), static_filter);
}

void bare_scene::add_static(shape_kind kind, const vec3& position, float size, bool trigger) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(impl_->make(kind, size));
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(position)));
    // A trigger still reports contacts, but the solver does not push anything away from it.
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                         (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    impl_->world.add(std::move(o), static_filter);
}

void bare_scene::add_body(shape_kind kind, const vec3& position, float size, float mass) {
    btCollisionShape* shape = impl_->make(kind, size);
    btVector3 inertia;
    shape->calculateLocalInertia(mass, inertia);
    // With no motion state the start pose has to be set in the info, and later poses are read from
    // the body itself.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), to_bt(position));
    info.m_angularDamping = 0.05f;
    info.m_friction = 0.6f;
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    impl_->bodies.push_back(impl_->world.add(std::make_unique<btRigidBody>(info)));
    impl_->poses.resize(impl_->bodies.size());
}

void bare_scene::step(float dt) {
    // Zero substeps makes Bullet advance once by exactly dt instead of saving up time for fixed
    // steps.
    impl_->world.dynamics.stepSimulation(dt, 0, dt);
    for (std::size_t i = 0; i < impl_->bodies.size(); ++i)
        impl_->poses[i] = impl_->bodies[i]->getWorldTransform();
}

namespace {
// Bullet calls this for each contact point, and some points lie a small gap apart, hence the
// distance test. Only the last hit is compared, which counts an object once as long as its points
// arrive in a row.
struct counter : btCollisionWorld::ContactResultCallback {
    std::vector<const btCollisionObject*> hits;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper* other, int, int) override {
        if (cp.getDistance() <= 0 && (hits.empty() || hits.back() != other->getCollisionObject()))
            hits.push_back(other->getCollisionObject());
        return 0;
    }
};
}  // namespace

// The probe lives on the stack and is never added to the world, so the query leaves the world's
// contents unchanged.
std::size_t bare_scene::overlap_sphere(const vec3& center, float radius) {
    btSphereShape probe_shape(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&probe_shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
    counter cb;
    impl_->world.dynamics.contactTest(&probe, cb);
    return cb.hits.size();
}

namespace {
struct aabb_candidates : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> found;
    bool process(const btBroadphaseProxy* p) override {
        found.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
        return true;
    }
};

// Compares squared distances, which saves the root. For a box the centre is taken into box space
// and clamped to the nearest point: half extents of 1 and a centre at x = 3 give x = 1, so a
// radius of 2 just touches. Capsules and meshes count as not touching.
bool sphere_touches(const btCollisionObject& o, const btVector3& centre, float r) {
    const btTransform& pose = o.getWorldTransform();
    const btCollisionShape* shape = o.getCollisionShape();
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            const float sum = r + static_cast<const btSphereShape*>(shape)->getRadius();
            return (pose.getOrigin() - centre).length2() <= sum * sum;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 local = pose.invXform(centre);
            const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            const btVector3 q(btClamped(local.x(), -h.x(), h.x()),
                              btClamped(local.y(), -h.y(), h.y()),
                              btClamped(local.z(), -h.z(), h.z()));
            return (local - q).length2() <= r * r;
        }
        default:
            return false;
    }
}
}  // namespace

std::size_t bare_scene::overlap_sphere_broadphase(const vec3& center, float radius) {
    const btVector3 c = to_bt(center);
    const btVector3 ext(radius, radius, radius);
    // Kept between calls so that its vector reuses its memory; the old candidates must therefore
    // be cleared first.
    thread_local aabb_candidates cands;
    cands.found.clear();
    impl_->world.broadphase.aabbTest(c - ext, c + ext, cands);
    std::size_t hits = 0;
    for (const btCollisionObject* o : cands.found)
        if (sphere_touches(*o, c, radius)) ++hits;
    return hits;
}

vec3 bare_scene::body_position(std::size_t i) const {
    return from_bt(impl_->bodies[i]->getWorldTransform().getOrigin());
}

vec3 bare_scene::body_point(std::size_t i, const vec3& local) const {
    return from_bt(impl_->bodies[i]->getWorldTransform() * to_bt(local));
}

vec3 bare_scene::body_velocity_at(std::size_t i, const vec3& world_point) const {
    const btRigidBody& b = *impl_->bodies[i];
    // Despite its name, the Bullet call takes an offset from the centre of mass along world axes.
    return from_bt(b.getVelocityInLocalPoint(to_bt(world_point) - b.getCenterOfMassPosition()));
}

void bare_scene::apply_force_at(std::size_t i, const vec3& force, const vec3& world_point) {
    btRigidBody& b = *impl_->bodies[i];
    // Bullet does not move a sleeping body, so a force on it would be lost without this.
    b.activate(true);
    b.applyForce(to_bt(force), to_bt(world_point) - b.getCenterOfMassPosition());
}

}  // namespace engine::physics_detail
