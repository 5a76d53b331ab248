/*
 * Builds a second Bullet world object by object from a live one, notes what went into the live
 * one's steps, then runs the copy through them against a clock. Twins, filter infos and the
 * entries of a recorded step share one order, set as the constructor walks the source's object
 * array, and a map from source object to position ties the two worlds together. record() must
 * directly follow a source step, because it works from differences to the velocities it saw last
 * time. replay() reads nothing from the source: it applies the entries, steps, and drops the
 * records.
 */
#include "engine/physics/bullet/step_replay.h"

#include <chrono>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/bullet/backend.h"
#include "engine/physics/bullet/plain_world.h"
#include "engine/physics/physics_world.h"

namespace engine::physics_detail {

namespace {

struct triangle_copier : btInternalTriangleIndexCallback {
    btTriangleMesh* into = nullptr;
    void internalProcessTriangleIndex(btVector3* t, int, int) override {
        into->addTriangle(t[0], t[1], t[2]);
    }
};

// The source's pair rule, on what was copied of each object: a plain program filters its pairs
// as well, so leaving them unfiltered would make the yardstick dearer than it is.
struct copied_info {
    const void* body = nullptr;
    // The collides mask is looked up once at copying, so a later change to the source's layer
    // rules does not reach the replay.
    std::uint32_t layers = 0, collides = 0;
    bool known = false, trigger = false, dynamic = false;
};

// Finds both infos by user index. Bullet's default index is -1, so an object put in this world
// without going through copy_object would read outside the vector.
struct replay_filter : btOverlapFilterCallback {
    const std::vector<copied_info>* infos = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const copied_info& a = (*infos)[static_cast<std::size_t>(o0->getUserIndex())];
        const copied_info& b = (*infos)[static_cast<std::size_t>(o1->getUserIndex())];
        return may_pair(a, b, [&] { return a.collides; });
    }
};

}  // namespace

struct step_replay::impl {
    explicit impl(const btVector3& gravity) : world(gravity) {}

    // Declared before the world, so that they outlast its bodies.
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<copied_info> infos;  // by twin
    replay_filter filter;
    plain_world world;
    btDiscreteDynamicsWorld& dynamics = world.dynamics;

    // One per copied object, in the copy's order.
    struct twin {
        const btCollisionObject* source = nullptr;
        btCollisionObject* copy = nullptr;
        bool dynamic = false;
        btVector3 lin{0, 0, 0}, ang{0, 0, 0};  // the source's velocities after its last step
    };
    // Position i here, infos[i], entry i of a recorded step and the copy's user index i mean the
    // same object. Removing or reordering twins would break all of these at once.
    std::vector<twin> twins;
    std::unordered_map<const btCollisionObject*, std::size_t> index;

    // A recorded step: for each twin, in order, a pose (not moved by the simulation) or the
    // linear and angular velocity changes (moved by it).
    struct entry {
        btTransform pose;
        btVector3 dlin, dang;
    };
    std::vector<std::vector<entry>> steps;
    std::vector<float> step_lengths;

    // Not owned. record() goes through it, so the source world must still exist then; replay()
    // does not need it.
    physics_world* source = nullptr;
    std::size_t dynamic = 0, awake = 0, unmatched = 0;

    // Rebuilds a shape from its own dimensions or points and hands it to the world to keep. The
    // raw pointer returned is what bodies and compounds hold, as Bullet shapes are not owned by
    // their users.
    btCollisionShape* copy_shape(const btCollisionShape* s) {
        std::unique_ptr<btCollisionShape> c;
        switch (s->getShapeType()) {
            case BOX_SHAPE_PROXYTYPE:
                c = std::make_unique<btBoxShape>(
                    static_cast<const btBoxShape*>(s)->getHalfExtentsWithoutMargin());
                break;
            case SPHERE_SHAPE_PROXYTYPE:
                c = std::make_unique<btSphereShape>(
                    static_cast<const btSphereShape*>(s)->getRadius());
                break;
            case CAPSULE_SHAPE_PROXYTYPE: {
                const auto* cap = static_cast<const btCapsuleShape*>(s);
                // Bullet's constructor takes the full length between the cap centres: a half
                // height of 0.5 gives h = 1, and with r = 0.3 the capsule is 1.6 long in all.
                const btScalar r = cap->getRadius(), h = 2 * cap->getHalfHeight();
                if (cap->getUpAxis() == 0)
                    c = std::make_unique<btCapsuleShapeX>(r, h);
                else if (cap->getUpAxis() == 2)
                    c = std::make_unique<btCapsuleShapeZ>(r, h);
                else
                    c = std::make_unique<btCapsuleShape>(r, h);
                break;
            }
            case CONVEX_HULL_SHAPE_PROXYTYPE: {
                // Unscaled points are taken because the source's scaling is set on the copy
                // further down; scaled ones would get it twice. The stride is a whole btVector3,
                // which is wider than three scalars.
                const auto* hull = static_cast<const btConvexHullShape*>(s);
                c = std::make_unique<btConvexHullShape>(&hull->getUnscaledPoints()->x(),
                                                        hull->getNumPoints(), sizeof(btVector3));
                break;
            }
            case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
                auto* tm = const_cast<btBvhTriangleMeshShape*>(
                    static_cast<const btBvhTriangleMeshShape*>(s));
                auto mesh = std::make_unique<btTriangleMesh>();
                triangle_copier copier;
                copier.into = mesh.get();
                const btVector3 big(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
                tm->getMeshInterface()->InternalProcessAllTriangles(&copier, -big, big);
                // The triangles must be in the mesh by now, since this constructor builds the tree
                // over them. The shape only points at the mesh, so the world keeps that too.
                c = std::make_unique<btBvhTriangleMeshShape>(world.keep_mesh(std::move(mesh)),
                                                             true);
                break;
            }
            case COMPOUND_SHAPE_PROXYTYPE: {
                const auto* from = static_cast<const btCompoundShape*>(s);
                auto to = std::make_unique<btCompoundShape>();
                for (int i = 0; i < from->getNumChildShapes(); ++i)
                    to->addChildShape(from->getChildTransform(i),
                                      copy_shape(from->getChildShape(i)));
                c = std::move(to);
                break;
            }
            default:
                // Other shape types become an empty shape that touches nothing, so the object
                // still gets its twin and the positions stay in line.
                c = std::make_unique<btEmptyShape>();
                break;
        }
        c->setLocalScaling(s->getLocalScaling());
        c->setMargin(s->getMargin());
        return world.keep(std::move(c));
    }

    // Expects an object that is in the source's world, since its broadphase handle is read for the
    // filter group and mask.
    void copy_object(const btCollisionObject& o, const backend& be) {
        btCollisionShape* shape = copy_shape(o.getCollisionShape());
        const btRigidBody* body = btRigidBody::upcast(&o);
        std::unique_ptr<btCollisionObject> c;
        const bool moving = body && !body->isStaticOrKinematicObject();
        if (body) {
            // Bullet stores the inverse: 0.25 gives a mass of 4. Zero stays zero, which Bullet
            // takes as immovable, and avoids a division by zero.
            const btScalar mass = body->getInvMass() > 0 ? 1 / body->getInvMass() : 0;
            btDefaultMotionState* motion = nullptr;
            // Bullet reads a kinematic body's pose from its motion state in every step, so
            // replay() needs one to write to. The body does not own it; motions does.
            if (body->isKinematicObject()) {
                motions.push_back(std::make_unique<btDefaultMotionState>(o.getWorldTransform()));
                motion = motions.back().get();
            }
            const btVector3 inv = body->getInvInertiaDiagLocal();
            // Inverted axis by axis, with zero kept for an axis that cannot turn: (0.5, 0, 2)
            // becomes (2, 0, 0.5).
            const btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                                    inv.z() > 0 ? 1 / inv.z() : 0);
            btRigidBody::btRigidBodyConstructionInfo info(mass, motion, shape, inertia);
            info.m_startWorldTransform = o.getWorldTransform();
            info.m_friction = o.getFriction();
            info.m_restitution = o.getRestitution();
            info.m_linearDamping = body->getLinearDamping();
            info.m_angularDamping = body->getAngularDamping();
            info.m_linearSleepingThreshold = body->getLinearSleepingThreshold();
            info.m_angularSleepingThreshold = body->getAngularSleepingThreshold();
            auto b = std::make_unique<btRigidBody>(info);
            // The constructor sets or clears the static flag from the mass, so the source's flags,
            // kinematic among them, are written over it afterwards.
            b->setCollisionFlags(o.getCollisionFlags());
            b->setLinearFactor(body->getLinearFactor());
            b->setAngularFactor(body->getAngularFactor());
            b->setLinearVelocity(body->getLinearVelocity());
            b->setAngularVelocity(body->getAngularVelocity());
            b->setCcdMotionThreshold(body->getCcdMotionThreshold());
            b->setCcdSweptSphereRadius(body->getCcdSweptSphereRadius());
            // A body asleep in the source starts asleep here, so the copy does not begin with more
            // work than the source had.
            b->forceActivationState(o.getActivationState());
            c = std::move(b);
        } else {
            c = std::make_unique<btCollisionObject>();
            c->setCollisionShape(shape);
            c->setWorldTransform(o.getWorldTransform());
            c->setCollisionFlags(o.getCollisionFlags());
            c->setFriction(o.getFriction());
            c->setRestitution(o.getRestitution());
            c->forceActivationState(o.getActivationState());
        }
        const object_info from = info_of(&o);
        copied_info ci;
        ci.known = from.known;
        ci.body = from.body;
        ci.layers = from.layers;
        ci.collides = be.collides_with(from.layers);
        ci.trigger = from.trigger;
        ci.dynamic = from.dynamic;
        // The index and the info must both be in place before world.add, because the broadphase
        // may ask the filter about new pairs as soon as the object goes in.
        c->setUserIndex(static_cast<int>(twins.size()));
        infos.push_back(ci);
        const btBroadphaseProxy* p = o.getBroadphaseHandle();
        btCollisionObject* copy = world.add(
            std::move(c), plain_world::filter{p->m_collisionFilterGroup, p->m_collisionFilterMask});
        // Adding a moving body to a Bullet world gives it the world's gravity, so the body's own
        // value has to be set after the add.
        if (auto* b = btRigidBody::upcast(copy)) b->setGravity(body->getGravity());
        twin t;
        t.source = &o;
        t.copy = copy;
        t.dynamic = moving;
        if (moving) {
            t.lin = body->getLinearVelocity();
            t.ang = body->getAngularVelocity();
        }
        // twins.size() is still this object's position, the same number as its user index; the
        // push must come after.
        index.emplace(&o, twins.size());
        twins.push_back(t);
    }
};

step_replay::step_replay(physics_world& source)
    : impl_(std::make_unique<impl>(source.impl().dynamics.getGravity())) {
    backend& be = source.impl();
    impl_->source = &source;
    // These addresses hold because impl lives on the heap and is not moved. The filter is set
    // before the first object is copied, so that it judges the pairs found while adding as well.
    impl_->filter.infos = &impl_->infos;
    impl_->dynamics.getPairCache()->setOverlapFilterCallback(&impl_->filter);
    const btCollisionObjectArray& all = be.dynamics.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) impl_->copy_object(*all[i], be);
    // What the source holds now stands for its last record until the first step is recorded.
    for (const body_state* b : be.bodies)
        if (b->dynamic()) {
            ++impl_->dynamic;
            if (b->body->isActive()) ++impl_->awake;
        }
}

// Defined here, where impl is a complete type, as unique_ptr needs that to delete it.
step_replay::~step_replay() = default;

void step_replay::record(float dt) {
    impl& m = *impl_;
    backend& be = m.source->impl();
    // Entries start with zero velocity changes and the copy's present pose, so a twin that neither
    // loop below reaches has something harmless to replay.
    std::vector<impl::entry> step(m.twins.size());
    for (std::size_t i = 0; i < m.twins.size(); ++i)
        step[i].pose = m.twins[i].copy->getWorldTransform();
    m.dynamic = m.awake = m.unmatched = 0;
    for (body_state* b : be.bodies) {
        if (!b->body) continue;
        const auto found = m.index.find(b->body.get());
        if (b->dynamic()) {
            // Counted before the lookup, so bodies without a twin are in these totals too.
            ++m.dynamic;
            if (b->body->isActive()) ++m.awake;
        }
        if (found == m.index.end()) {
            ++m.unmatched;
            continue;
        }
        impl::twin& t = m.twins[found->second];
        impl::entry& e = step[found->second];
        // The kind the twin had when copied decides, not the body's present one, because replay()
        // picks the half of the entry to read by the same flag.
        if (t.dynamic) {
            // What went into the step, less what came out of the one before.
            e.dlin = b->step_lin - t.lin;
            e.dang = b->step_ang - t.ang;
            // Kept for the next record. If a step went unrecorded, what the solver did in it would
            // be counted as input to the following one.
            t.lin = b->body->getLinearVelocity();
            t.ang = b->body->getAngularVelocity();
        } else {
            e.pose = b->body->getWorldTransform();
        }
    }
    // Collision objects that colliders hold themselves. One without a twin is passed over and does
    // not count as unmatched.
    for (collider_state* c : be.colliders) {
        if (!c->object || !c->object_in_world) continue;
        const auto found = m.index.find(c->object.get());
        if (found != m.index.end()) step[found->second].pose = c->object->getWorldTransform();
    }
    m.steps.push_back(std::move(step));
    m.step_lengths.push_back(dt);
}

double step_replay::replay() {
    impl& m = *impl_;
    using clock = std::chrono::steady_clock;
    double seconds = 0.0;
    for (std::size_t s = 0; s < m.steps.size(); ++s) {
        const auto& step = m.steps[s];
        const float dt = m.step_lengths[s];
        const auto t0 = clock::now();
        for (std::size_t i = 0; i < m.twins.size(); ++i) {
            const impl::twin& t = m.twins[i];
            const impl::entry& e = step[i];
            if (!t.dynamic) {
                btRigidBody* k = btRigidBody::upcast(t.copy);
                // Bullet fetches this pose during the step and works out the body's velocity from
                // the move, so contacts feel it moving.
                if (k && k->getMotionState())
                    k->getMotionState()->setWorldTransform(e.pose);
                else if (!(t.copy->getWorldTransform() == e.pose)) {
                    // Written only when the pose differs, so standing objects cost one comparison.
                    // The bounds are refreshed by hand because Bullet can leave inactive objects
                    // out of its own update.
                    t.copy->setWorldTransform(e.pose);
                    m.dynamics.updateSingleAabb(t.copy);
                }
                continue;
            }
            // Waking a body also restarts its sleep timer, so one with no change is left alone and
            // can fall asleep.
            if (e.dlin.isZero() && e.dang.isZero()) continue;
            auto* b = static_cast<btRigidBody*>(t.copy);
            // Bullet's velocity setters do not wake a body, and a sleeping one would not be moved
            // by the step.
            b->activate(true);
            // Added to the copy's own velocity, not set. If the source left a step at 2.0 and
            // entered the next at 1.5, the change is -0.5, and a copy that stands at 1.9 goes on
            // at 1.4.
            b->setLinearVelocity(b->getLinearVelocity() + e.dlin);
            b->setAngularVelocity(b->getAngularVelocity() + e.dang);
        }
        // Zero substeps makes Bullet take one step of exactly dt. With its fixed 1/60 s, a dt of
        // 0.02 would simulate about 0.0167 and carry the rest over.
        m.dynamics.stepSimulation(dt, 0, dt);
        seconds += std::chrono::duration<double>(clock::now() - t0).count();
    }
    // Only the records go; the copy keeps its state, and the next replay carries on from there.
    // With nothing recorded, the result is 0.
    m.steps.clear();
    m.step_lengths.clear();
    return seconds;
}

std::size_t step_replay::recorded_steps() const { return impl_->steps.size(); }
std::size_t step_replay::dynamic_bodies() const { return impl_->dynamic; }
std::size_t step_replay::awake_bodies() const { return impl_->awake; }
std::size_t step_replay::unmatched() const { return impl_->unmatched; }

vec3 step_replay::replay_position(const rigidbody& r) const {
    const body_state* b = r.state();
    if (!b || !b->body) return vec3(infinity);
    const auto found = impl_->index.find(b->body.get());
    if (found == impl_->index.end()) return vec3(infinity);
    return from_bt(impl_->twins[found->second].copy->getWorldTransform().getOrigin());
}

// Covers copied bodies alone, while awake_bodies() also counts unmatched ones, so the two can
// differ by those even when the worlds agree.
std::size_t step_replay::replay_awake_bodies() const {
    std::size_t n = 0;
    for (const impl::twin& t : impl_->twins)
        if (t.dynamic && t.copy->isActive()) ++n;
    return n;
}

}  // namespace engine::physics_detail
