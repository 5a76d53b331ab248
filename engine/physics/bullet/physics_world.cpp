/*
 * Keeps a Bullet simulation in step with the scene's colliders and rigidbodies, and advances it
 * once per physics_step. Registering or removing a component only edits lists and sets flags;
 * prepare later turns those flags into shapes, bodies and placed objects, in that order, because
 * each stage uses the results of the one before. A step then applies the gathered pushes, runs
 * Bullet, writes the poses of awake bodies back to their transforms and delivers contacts last.
 * Change counters and the last seen matrices let later passes skip what has not moved, and keep
 * the step's own writes from being taken for outside moves.
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <bit>
#include <chrono>

#include "engine/core/log.h"
#include "engine/physics/bullet/backend.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

namespace physics_detail {

namespace {

// Bullet lets a body fall asleep only after it has stayed below both speeds for a while;
// build_body hands them to each new body.
constexpr float sleep_linear = 0.1f;   // metres per second
constexpr float sleep_angular = 0.1f;  // radians per second
// Used for a body without solid parts; otherwise the parts decide the friction.
constexpr float default_friction = 0.6f;

// Children of a compound that lie on layers that do not collide are skipped one by one.
bool child_pair_allowed(const btCollisionShape* a, const btCollisionShape* b) {
    // The broadphase filter sees just the union of a body's layers. A body with parts on layers 1
    // and 4 may pair with something that only layer 4 collides with, and this check then drops the
    // part on layer 1.
    const auto* ca = static_cast<const collider_state*>(a->getUserPointer());
    const auto* cb = static_cast<const collider_state*>(b->getUserPointer());
    // A shape without a collider behind it, such as a body's empty shape, has no layer to test and
    // is let through.
    if (!ca || !cb) return true;
    // The matrix comes from the collider's own backend, since Bullet's callback is one global
    // pointer shared by every world in the process.
    return ((ca->world->matrix[static_cast<std::size_t>(ca->layer)] >>
             static_cast<unsigned>(cb->layer)) &
            1u) != 0;
}

vec3 abs3(const vec3& v) { return glm::abs(v); }

}  // namespace

// Joins the matrix rows of all the given layers. For layers 0b101 it takes row 0, clears that bit,
// takes row 2 and stops; an empty mask gives 0.
std::uint32_t backend::collides_with(std::uint32_t layers) const {
    std::uint32_t out = 0;
    while (layers) {
        const int l = std::countr_zero(layers);
        out |= matrix[static_cast<std::size_t>(l)];
        // Clears the lowest set bit, the one just handled, so the loop runs once per set bit.
        layers &= layers - 1;
    }
    return out;
}

// Tells from Bullet's user index which kind of state the user pointer holds; the cast is only
// valid after that check. A null object, or one with another index, comes back with the defaults.
object_info info_of(const btCollisionObject* o) {
    object_info i;
    if (!o) return i;
    if (o->getUserIndex() == owned_by_collider) {
        auto* c = static_cast<collider_state*>(o->getUserPointer());
        i.known = true;
        i.single = c;
        i.body = c->body;
        i.layers = std::uint32_t{1} << static_cast<unsigned>(c->layer);
        i.trigger = c->owner->is_trigger;
        i.dynamic = c->body && c->body->dynamic();
    } else if (o->getUserIndex() == owned_by_body) {
        auto* b = static_cast<body_state*>(o->getUserPointer());
        i.known = true;
        i.body = b;
        // A body answers with the layers of all its solid parts at once, so the single parts still
        // have to be filtered in the narrow phase.
        i.layers = b->layers;
        i.dynamic = b->dynamic();
    }
    return i;
}

bool pair_filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const object_info a = info_of(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const object_info b = info_of(static_cast<const btCollisionObject*>(p1->m_clientObject));
    // The layer lookup is passed as a callable, so the mask is only worked out if may_pair asks
    // for it.
    return may_pair(a, b, [&] { return world->collides_with(a.layers); });
}

// World pose of the collider's centre, without scale, because build_shape has already put the
// scale into the shape. With centre (1,0,0), scale 2, no rotation and the object at x = 5, the
// origin lands at x = 7.
btTransform collider_state::pose() const {
    const engine::transform& t = owner->owner().transform();
    const vec3 scaled_center = owner->center * t.lossy_scale();
    const quat r = t.rotation();
    return to_bt(t.position() + r * scaled_center, r);
}

// Bullet puts a body's origin at its centre of mass, so the frame is the object's pose shifted by
// com, which is kept in the object's unscaled local space. write_back undoes the same shift; the
// two must change together.
btTransform body_state::frame_from_transform() const {
    const engine::transform& t = owner->owner().transform();
    const quat r = t.rotation();
    return to_bt(t.position() + r * (com * t.lossy_scale()), r);
}

backend::backend() {
    // All bits set: every layer collides with every other until ignore_layer_collision clears a
    // bit.
    matrix.fill(~std::uint32_t{0});
    filter.world = this;
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    dynamics.setGravity(btVector3(0, 0, 0));  // this layer applies gravity itself
    // Bullet then refreshes the boxes of active objects only, which is why code that moves an
    // object by hand also calls updateSingleAabb.
    dynamics.setForceUpdateAllAabbs(false);
    gCompoundChildShapePairCallback = &child_pair_allowed;
    gCompoundCompoundChildShapePairCallback = &child_pair_allowed;
}

// Bodies go before colliders because a body's shape, or the children of its compound, belong to
// the colliders. The owners must still be alive here, as their slots are emptied through them.
backend::~backend() {
    // Components normally leave first; whatever is left goes without callbacks.
    for (body_state* b : bodies) {
        teardown(*b);
        // The slot gives up the state before it is deleted by hand, so the component does not
        // release it a second time.
        b->owner->state_slot().take();
        delete b;
    }
    for (collider_state* c : colliders) {
        remove_object(*c);
        c->owner->state_slot().take();
        delete c;
    }
}

namespace {
// Wakes sleeping dynamic bodies among the boxes the query reports. Returning true keeps the query
// going, so one hit does not end it.
struct wake_callback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* p) override {
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        if (o->getUserIndex() == owned_by_body && !o->isStaticOrKinematicObject() && !o->isActive())
            o->activate(true);
        return true;
    }
};
}  // namespace

// Wakes what may have been resting on or against the object. It has to run while the object still
// has its shape and its old pose, hence before a removal.
void backend::wake_around(const btCollisionObject& o) {
    if (!o.getCollisionShape()) return;
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    // Five centimetres on each side, so a neighbour resting with a small gap is found as well.
    const btVector3 pad(0.05f, 0.05f, 0.05f);
    wake_callback cb;
    broadphase.aabbTest(lo - pad, hi + pad, cb);
}

// What wake_around finds, among bodies known to have been asleep: each is tested against its
// own broadphase box, as the tree query tests its leaves.
void backend::wake_sleepers_around(const btCollisionObject& o,
                                   const std::vector<btRigidBody*>& sleepers) {
    if (!o.getCollisionShape()) return;
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    const btVector3 pad(0.05f, 0.05f, 0.05f);
    const btDbvtVolume around = btDbvtVolume::FromMM(lo - pad, hi + pad);
    for (btRigidBody* r : sleepers) {
        // An earlier wake in the same pass may already have reached this body; the list itself is
        // not updated.
        if (r->isActive()) continue;
        const auto* proxy = static_cast<const btDbvtProxy*>(r->getBroadphaseHandle());
        if (proxy && Intersect(proxy->leaf->volume, around)) r->activate(true);
    }
}

// Takes the object out of the Bullet world but keeps it for place to use again. Calling it twice
// does nothing the second time, because object_in_world is already false.
void backend::remove_object(collider_state& c) {
    if (c.object && c.object_in_world) {
        wake_around(*c.object);
        dynamics.removeCollisionObject(c.object.get());
    }
    c.object_in_world = false;
}

// Drops the Bullet body but keeps its velocity in the state, where build_body picks it up, so a
// change of mass or shape does not stop a moving body. A second call finds no body and leaves the
// saved velocity alone.
void backend::teardown(body_state& b) {
    if (b.body) {
        // A kinematic body's velocity is only its last push; it does not carry over.
        b.lin_velocity = b.built_kinematic ? vec3(0.0f) : from_bt(b.body->getLinearVelocity());
        b.ang_velocity = b.built_kinematic ? vec3(0.0f) : from_bt(b.body->getAngularVelocity());
        wake_around(*b.body);
        dynamics.removeRigidBody(b.body.get());
        b.body.reset();
    }
    // The compound goes after the body that pointed to it. Setting dirty makes the next round of
    // building create the body again.
    b.compound.reset();
    b.dirty = true;
}

// Each collider belongs to the nearest registered body in its object or above.
void backend::attach_colliders() {
    // Searches from the collider's own object up through its parents and stops at the first
    // rigidbody that has a state; unregistered ones are passed over.
    for (collider_state* c : colliders) {
        body_state* found = nullptr;
        for (object* o = &c->owner->owner(); o && !found; o = o->parent())
            for (const auto& comp : o->components())
                if (auto* rb = dynamic_cast<rigidbody*>(comp.get()); rb && rb->state()) {
                    found = rb->state();
                    break;
                }
        // When the owner changed, both the old and the new body are torn down, since each has a
        // different set of parts and so another shape, mass centre and inertia.
        if (found == c->body) continue;
        if (c->body) teardown(*c->body);
        if (found) teardown(*found);
        c->body = found;
        c->needs_place = true;
        // A concave mesh turns into its hull on a body and back when it is static again.
        if (c->owner->kind() == collider_kind::mesh) c->needs_shape = true;
    }
    // Recounted from zero on each pass, so the counts are right whatever moved between bodies.
    for (body_state* b : bodies) b->wheel_count = 0;
    for (collider_state* c : colliders) {
        if (!c->body) continue;
        if (c->owner->kind() == collider_kind::wheel) ++c->body->wheel_count;
    }
}

// Sizes, trigger flags, layers and body settings that changed since the last step.
bool backend::notice_changes() {
    bool pending = false;
    for (collider_state* c : colliders) {
        const int layer = c->owner->owner().layer();
        if (layer != c->layer) {
            c->layer = layer;
            // A solid part has no object of its own; its layer is in the body's mask, so the body
            // is rebuilt. A separate object is placed anew, which gives it a fresh proxy and
            // filters its pairs again.
            if (c->part_of_body())
                c->body->dirty = true;
            else if (c->object_in_world)
                c->needs_place = true;
        }
        // Switching the flag turns a body's solid part into an object of its own or the reverse,
        // so both the placement and the body's shape are out of date.
        if (c->owner->is_trigger != c->built_trigger) {
            c->needs_place = true;
            if (c->body) c->body->dirty = true;
        }
        if (!c->wheel && c->owner->key() != c->built) {
            c->needs_shape = true;
            if (c->body) c->body->dirty = true;
        }
        pending = pending || c->needs_shape || c->needs_place;
    }
    for (body_state* b : bodies) {
        const rigidbody& r = *b->owner;
        // A body that was never built, or was torn down, counts as changed too.
        if (!b->body || r.mass != b->built_mass || r.is_kinematic != b->built_kinematic ||
            r.constraints != b->built_constraints || r.collision_detection != b->built_cd)
            b->dirty = true;
        pending = pending || b->dirty;
    }
    return pending;
}

// The cheap check for queries: it reads flags that are already set and does not compare fields,
// which waits for the next full prepare.
bool backend::builds_pending() const {
    for (const collider_state* c : colliders)
        if (c->needs_shape || c->needs_place) return true;
    for (const body_state* b : bodies)
        if (b->dirty) return true;
    return false;
}

void backend::build_shape(collider_state& c) {
    c.needs_shape = false;
    c.built = c.owner->key();
    // The old shape must be out of the world and off the object before it is freed, or Bullet
    // would keep a dangling pointer.
    remove_object(c);
    if (c.object) c.object->setCollisionShape(nullptr);
    // The shape goes before the triangle data, because a triangle mesh shape only refers to its
    // btTriangleMesh.
    c.shape.reset();
    c.mesh.reset();
    c.hull.clear();
    const engine::transform& t = c.owner->owner().transform();
    const vec3 s = abs3(t.lossy_scale());
    switch (c.owner->kind()) {
        case collider_kind::box: {
            const auto& box = static_cast<const box_collider&>(*c.owner);
            // Negative sizes and scales count by their magnitude, and a flat side keeps a minimum
            // thickness: size (2,1,0) at scale 1 gives half extents (1, 0.5, 0.0001).
            c.half = glm::max(abs3(box.size) * s * 0.5f, vec3(1e-4f));
            auto shape = std::make_unique<btBoxShape>(to_bt(c.half));
            const float smallest = std::min({c.half.x, c.half.y, c.half.z});
            // Bullet takes a box's margin from the inside, so it must stay smaller than the
            // thinnest half extent. A half extent of 0.02 gets a margin of 0.01; from 0.08 upwards
            // it is 0.04.
            shape->setMargin(std::min(0.04f, smallest * 0.5f));
            c.shape = std::move(shape);
            break;
        }
        case collider_kind::sphere: {
            const auto& sph = static_cast<const sphere_collider&>(*c.owner);
            // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 at scale
            // (1,2,1) gives 1.
            c.radius = std::max(std::abs(sph.radius) * std::max({s.x, s.y, s.z}), 1e-4f);
            c.shape = std::make_unique<btSphereShape>(c.radius);
            break;
        }
        case collider_kind::capsule: {
            const auto& cap = static_cast<const capsule_collider&>(*c.owner);
            c.axis = std::clamp(cap.direction, 0, 2);
            // The radius follows the larger scale of the two axes across the capsule, while the
            // length follows the scale along it.
            const float across = c.axis == 0   ? std::max(s.y, s.z)
                                 : c.axis == 1 ? std::max(s.x, s.z)
                                               : std::max(s.x, s.y);
            c.radius = std::max(std::abs(cap.radius) * across, 1e-4f);
            const float length = std::abs(cap.height) * s[c.axis];
            // The height includes both round ends, Bullet's cylinder length does not. Height 2 and
            // radius 0.5 give a half segment of 0.5 and a cylinder of 1; a height below the
            // diameter gives 0, which is a sphere.
            c.half_segment = std::max(0.0f, length * 0.5f - c.radius);
            const float cyl = c.half_segment * 2.0f;
            if (c.axis == 0)
                c.shape = std::make_unique<btCapsuleShapeX>(c.radius, cyl);
            else if (c.axis == 1)
                c.shape = std::make_unique<btCapsuleShape>(c.radius, cyl);
            else
                c.shape = std::make_unique<btCapsuleShapeZ>(c.radius, cyl);
            break;
        }
        case collider_kind::mesh: {
            const auto& m = static_cast<const mesh_collider&>(*c.owner);
            // Rounds down to whole triangles, so 7 points use 6. With none left the collider gets
            // no shape, and place then puts nothing in the world.
            const std::size_t n = m.triangles.size() / 3 * 3;
            if (n == 0) {
                log::warn("mesh collider on '", c.owner->owner().name, "' has no triangles");
                break;
            }
            // A concave triangle mesh is only used for a static collider. This depends on c.body,
            // which is why gaining or losing a body flags a mesh for a new shape.
            if (m.convex || c.body) {
                if (!m.convex)
                    log::warn("mesh collider on '", c.owner->owner().name,
                              "' moves with a body, so it collides as its convex hull");
                auto hull = std::make_unique<btConvexHullShape>();
                // Passing false puts off the bounds update for each point; one recalcLocalAabb
                // after the loop does it for all of them.
                for (std::size_t i = 0; i < n; ++i)
                    hull->addPoint(to_bt(m.triangles[i] * s), false);
                hull->recalcLocalAabb();
                c.hull = hull_planes(*hull);
                c.shape = std::move(hull);
            } else {
                c.mesh = std::make_unique<btTriangleMesh>();
                for (std::size_t i = 0; i < n; i += 3)
                    c.mesh->addTriangle(to_bt(m.triangles[i] * s), to_bt(m.triangles[i + 1] * s),
                                        to_bt(m.triangles[i + 2] * s));
                c.shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh.get(), true);
            }
            break;
        }
        case collider_kind::wheel:
            break;
    }
    // Lets child_pair_allowed find the collider, and with it the layer, from a bare child shape.
    if (c.shape) c.shape->setUserPointer(&c);
    c.needs_place = true;
}

// A static collider or a trigger is an object of its own; a solid collider on a body is a
// part of the body's shape.
void backend::place(collider_state& c) {
    c.needs_place = false;
    c.built_trigger = c.owner->is_trigger;
    remove_object(c);
    // A part is carried by its body's shape, so its own object stays out of the world once
    // removed.
    if (!c.shape || c.part_of_body()) return;
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserIndex(owned_by_collider);
        c.object->setUserPointer(&c);
    }
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.owner->is_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A trigger on a body has to follow it, so it is kinematic instead of static. It also never
    // sleeps, because Bullet skips a pair when both objects are inactive.
    if (c.body)
        flags =
            (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    o.setCollisionFlags(flags);
    o.forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    o.setFriction(std::max(c.owner->friction, 0.0f));
    o.setWorldTransform(c.pose());
    c.seen = c.owner->owner().transform().local_to_world();
    // No real tree count is expected to equal this value, so the next sync compares the matrix
    // once and finds it equal if nothing moved.
    c.seen_tree = ~std::uint64_t{0};
    dynamics.addCollisionObject(&o);
    c.object_in_world = true;
}

namespace {

// Centre of mass: the set one, else the volume-weighted middle of the solid parts.
vec3 centre_of_mass(const body_state& b, const rigidbody& r, const engine::transform& t) {
    if (r.com_override) return *r.com_override;
    vec3 sum(0.0f);
    float volume = 0.0f;
    for (collider_state* c : b.solids) {
        btVector3 lo, hi;
        c->shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 size = hi - lo;
        const float v = std::max(size.x() * size.y() * size.z(), 1e-9f);
        sum += from_bt(c->pose().getOrigin()) * v;
        volume += v;
    }
    return volume > 0.0f ? t.inverse_transform_point(sum / volume) : vec3(0.0f);
}

// One solid part sitting on the body's frame is the body's shape itself; several make a
// compound; none leave an empty shape, so the body still moves and carries triggers.
btCollisionShape* body_shape(body_state& b, const btTransform& to_local) {
    // to_local is the inverse of the body's frame, so the product is the part's offset within the
    // body. It has to be within about a micrometre and 1e-5 radians to count as none; a lone
    // collider usually passes, as the computed mass centre is its own middle.
    if (b.solids.size() == 1 && (to_local * b.solids[0]->pose()).getOrigin().length2() < 1e-12f &&
        (to_local * b.solids[0]->pose()).getRotation().getAngle() < 1e-5f) {
        b.solids[0]->child_index = -1;
        return b.solids[0]->shape.get();
    }
    if (!b.solids.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (std::size_t i = 0; i < b.solids.size(); ++i) {
            b.compound->addChildShape(to_local * b.solids[i]->pose(), b.solids[i]->shape.get());
            // A child's index equals its place in solids. sync_poses relies on this when it
            // compares and updates child transforms.
            b.solids[i]->child_index = static_cast<int>(i);
        }
        return b.compound.get();
    }
    if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
    return b.empty.get();
}

// A kinematic body gets zero and so cannot be turned by forces. A set inertia wins over the
// shape's, and a body with no solid part uses its mass on each axis, since an empty shape has
// nothing to compute from.
btVector3 local_inertia(const rigidbody& r, const body_state& b, btCollisionShape& shape,
                        float mass) {
    btVector3 inertia(0, 0, 0);
    if (r.is_kinematic) return inertia;
    if (r.inertia_override)
        inertia = to_bt(*r.inertia_override);
    else if (!b.solids.empty())
        shape.calculateLocalInertia(mass, inertia);
    else
        inertia = btVector3(mass, mass, mass);
    return inertia;
}

// The rigidbody's kind, frozen axes and continuous detection, before the body joins the world.
void apply_settings(btRigidBody& body, const rigidbody& r, const body_state& b,
                    btCollisionShape& shape) {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (r.is_kinematic) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet reads a kinematic body's motion state only while the body is not asleep, so it is
        // kept awake for good.
        body.setActivationState(DISABLE_DEACTIVATION);
    }
    const int cn = r.constraints;
    namespace rc = rigidbody_constraints;
    // A factor of 0 blocks an axis in Bullet's solver; apply_velocities multiplies by the same
    // factors, so its pushes respect frozen axes too.
    body.setLinearFactor(btVector3((cn & rc::freeze_position_x) ? 0 : 1,
                                   (cn & rc::freeze_position_y) ? 0 : 1,
                                   (cn & rc::freeze_position_z) ? 0 : 1));
    body.setAngularFactor(btVector3((cn & rc::freeze_rotation_x) ? 0 : 1,
                                    (cn & rc::freeze_rotation_y) ? 0 : 1,
                                    (cn & rc::freeze_rotation_z) ? 0 : 1));
    if (r.collision_detection != collision_detection_mode::discrete && !b.solids.empty()) {
        btVector3 centre;
        btScalar radius;
        shape.getBoundingSphere(centre, radius);
        // With a bounding radius of 1, the sweep starts once the body moves more than 0.5 in a
        // step, and it uses a sphere of 0.4, which fits inside most of the shape's bounds.
        body.setCcdMotionThreshold(radius * 0.5f);
        body.setCcdSweptSphereRadius(radius * 0.4f);
    }
}

}  // namespace

void backend::build_body(body_state& b) {
    // Usually already done by prepare; repeated here so that no old body or compound is left when
    // the new one is made.
    teardown(b);
    b.dirty = false;
    b.turned = true;
    rigidbody& r = *b.owner;
    b.built_mass = r.mass;
    b.built_kinematic = r.is_kinematic;
    b.built_constraints = r.constraints;
    b.built_cd = r.collision_detection;

    // Colliders are kept in creation order, so the parts and their child indices come out the same
    // on each rebuild.
    b.solids.clear();
    b.layers = 0;
    for (collider_state* c : colliders)
        if (c->body == &b && c->part_of_body()) {
            b.solids.push_back(c);
            b.layers |= std::uint32_t{1} << static_cast<unsigned>(c->layer);
        }

    engine::transform& t = r.owner().transform();
    // The mass centre must be known first: the frame is built on it, and the parts' offsets are
    // relative to that frame.
    b.com = centre_of_mass(b, r, t);
    const btTransform frame = b.frame_from_transform();
    btCollisionShape* shape = body_shape(b, frame.inverse());

    // Bullet treats zero mass as static, so a dynamic body is held at a tiny positive mass at
    // least.
    const float mass = r.is_kinematic ? 0.0f : std::max(r.mass, 1e-6f);
    const btVector3 inertia = local_inertia(r, b, *shape, mass);
    if (!b.motion) b.motion = std::make_unique<btDefaultMotionState>();
    // The constructor reads a kinematic body's start pose from the motion state, so it is set
    // beforehand. A dynamic body gets no motion state; write_back reads its pose directly.
    b.motion->setWorldTransform(frame);
    btRigidBody::btRigidBodyConstructionInfo info(mass, r.is_kinematic ? b.motion.get() : nullptr,
                                                  shape, inertia);
    info.m_startWorldTransform = frame;
    // A body has one friction: its least slippery solid part's.
    info.m_friction = b.solids.empty() ? default_friction : 0.0f;
    // Takes the highest value: parts with 0.2 and 0.9 give 0.9. Starting from 0 also keeps a
    // negative friction out.
    for (collider_state* c : b.solids)
        info.m_friction = std::max(info.m_friction, c->owner->friction);
    info.m_linearSleepingThreshold = sleep_linear;
    info.m_angularSleepingThreshold = sleep_angular;
    b.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *b.body;
    body.setUserIndex(owned_by_body);
    body.setUserPointer(&b);
    apply_settings(body, r, b, *shape);
    dynamics.addRigidBody(&body);
    body.setGravity(btVector3(0, 0, 0));
    if (!r.is_kinematic) {
        // Restores what teardown saved, together with any velocity stored in the state before the
        // body existed.
        body.setLinearVelocity(to_bt(b.lin_velocity));
        body.setAngularVelocity(to_bt(b.ang_velocity));
    }
    b.seen = t.local_to_world();
    b.seen_tree = ~std::uint64_t{0};
    // Attached triggers re-filter against the body's new kind.
    for (collider_state* c : colliders)
        if (c->body == &b && !c->part_of_body()) c->needs_place = true;
}

// Objects on switched layers get new broadphase proxies, so their pairs are filtered again.
void backend::refresh_proxies() {
    // Copied and cleared first, so the pass works on one fixed set of layers.
    const std::uint32_t changed = changed_layers;
    matrix_changed = false;
    changed_layers = 0;
    for (body_state* b : bodies)
        if (b->body && (b->layers & changed)) {
            wake_around(*b->body);
            dynamics.refreshBroadphaseProxy(b->body.get());
        }
    for (collider_state* c : colliders)
        if (c->object_in_world &&
            ((std::uint32_t{1} << static_cast<unsigned>(c->layer)) & changed)) {
            wake_around(*c->object);
            dynamics.refreshBroadphaseProxy(c->object.get());
        }
}

void backend::sync_body_pose(body_state& b) {
    if (!b.body) {
        // The target stays stored in the state, and the flag makes the next sync look again even
        // if no transform changes.
        if (b.move_to || b.turn_to) moves_pending = true;  // for when it is built
        return;
    }
    engine::transform& t = b.owner->owner().transform();
    if (b.move_to || b.turn_to) {
        // A requested move goes through the transform, so the code below sees it as an ordinary
        // change and passes it on to Bullet.
        if (b.move_to) t.set_position(*b.move_to);
        if (b.turn_to) t.set_rotation(*b.turn_to);
        b.move_to.reset();
        b.turn_to.reset();
    }
    // Two checks, the cheap one first: an unchanged tree count means nothing moved, and a changed
    // one may still leave this object's world matrix as it was.
    const std::uint64_t tree = t.tree_change_count();
    if (tree == b.seen_tree) return;
    b.seen_tree = tree;
    ++pose_reads;
    const mat4& m = t.local_to_world();
    if (b.built_kinematic) {
        if (m == b.seen) return;
        b.seen = m;
        // The step takes the motion state's pose and derives the push velocity from it; the
        // body's own pose is set too so queries before the step see it.
        const btTransform frame = b.frame_from_transform();
        b.motion->setWorldTransform(frame);
        b.body->setWorldTransform(frame);
        dynamics.updateSingleAabb(b.body.get());
        return;
    }
    if (m == b.seen) return;
    // Somebody moved a dynamic body's transform: it goes there at once.
    b.seen = m;
    const btTransform frame = b.frame_from_transform();
    b.body->setWorldTransform(frame);
    // The interpolation pose is set as well, so Bullet does not keep the old place as the pose it
    // interpolates from.
    b.body->setInterpolationWorldTransform(frame);
    b.body->activate(true);
    // setWorldTransform leaves the world inertia as it was; the flag has apply_velocities refresh
    // it before it is used for a torque.
    b.turned = true;
    dynamics.updateSingleAabb(b.body.get());
}

void backend::sync_poses(bool full) {
    // Poses are compared again only once a transform changed or a body was told to move; what
    // was built or placed meanwhile took its pose as it was made.
    if (engine::transform::change_count() != synced_transforms || moves_pending) {
        moves_pending = false;
        for (body_state* b : bodies) sync_body_pose(*b);
        // A collider that moves wakes the sleeping bodies around it; with none asleep there is
        // nothing to look for (moving wakes bodies, it never puts one to sleep). The sleepers
        // are listed once, when the first collider turns out to have moved; the list only
        // shrinks meanwhile, so each wake asks its bodies again.
        bool listed = false;
        const auto asleep = [&]() -> const std::vector<btRigidBody*>& {
            if (!listed) {
                listed = true;
                sleepers.clear();
                for (const body_state* b : bodies)
                    if (b->dynamic() && !b->body->isActive()) sleepers.push_back(b->body.get());
            }
            return sleepers;
        };
        for (collider_state* c : colliders) {
            if (!c->object_in_world) continue;
            const engine::transform& t = c->owner->owner().transform();
            const std::uint64_t tree = t.tree_change_count();
            if (tree == c->seen_tree) continue;
            c->seen_tree = tree;
            ++pose_reads;
            const mat4& m = t.local_to_world();
            if (m == c->seen) continue;
            c->seen = m;
            const bool wake = !asleep().empty();
            // Done at the old place and again at the new one: bodies that leaned on the collider
            // lose their support, and bodies it now touches must react.
            if (wake) wake_sleepers_around(*c->object, sleepers);
            c->object->setWorldTransform(c->pose());
            dynamics.updateSingleAabb(c->object.get());
            if (wake) wake_sleepers_around(*c->object, sleepers);
        }
        // Read after the loops, because sync_body_pose may itself have written transforms for
        // requested moves.
        synced_transforms = engine::transform::change_count();
    }
    // A solid part that moved within its body changes the body's shape.
    if (full)
        for (body_state* b : bodies) {
            if (!b->compound || !b->body) continue;
            // Parts are compared in the body's frame, so moving the whole body does not count. The
            // tolerances, 1e-5 metres and 1e-5 radians, absorb the rounding of going through world
            // space.
            const btTransform to_local = b->body->getWorldTransform().inverse();
            bool moved = false;
            for (std::size_t i = 0; i < b->solids.size() && !moved; ++i) {
                const btTransform now = to_local * b->solids[i]->pose();
                const btTransform& was = b->compound->getChildTransform(static_cast<int>(i));
                moved = (now.getOrigin() - was.getOrigin()).length2() > 1e-10f ||
                        now.getRotation().angleShortestPath(was.getRotation()) > 1e-5f;
            }
            if (moved) {
                // The children's bounds are left alone in the loop and worked out once afterwards,
                // followed by the body's broadphase box.
                for (std::size_t i = 0; i < b->solids.size(); ++i)
                    b->compound->updateChildTransform(static_cast<int>(i),
                                                      to_local * b->solids[i]->pose(), false);
                b->compound->recalculateLocalAabb();
                dynamics.updateSingleAabb(b->body.get());
            }
        }
}

// Brings the Bullet world up to date with the scene. A query does the cheap part only when
// something changed since the last look.
void backend::prepare(bool full) {
    const std::uint64_t h = object::hierarchy_changes();
    if (h != seen_hierarchy) {
        seen_hierarchy = h;
        structure_dirty = true;
    }
    const std::uint64_t moves = engine::transform::change_count();
    // A query stops here when the hierarchy, transforms and layer matrix are as last seen. A full
    // call goes on regardless, since field edits raise none of these counters.
    if (!full && !structure_dirty && moves == seen_transforms && !matrix_changed) return;
    if (structure_dirty) {
        structure_dirty = false;
        attach_colliders();
    }
    // With nothing to build or place, the rounds that would build it are skipped.
    if (full ? notice_changes() : builds_pending()) {
        // Bodies that change let go of their shapes before the shapes are rebuilt.
        for (body_state* b : bodies)
            if (b->dirty) teardown(*b);
        // Shapes come before bodies, which measure and point to them. Placing comes last, because
        // build_body flags the body's triggers to be placed again.
        for (collider_state* c : colliders)
            if (c->needs_shape) build_shape(*c);
        for (body_state* b : bodies)
            if (b->dirty) build_body(*b);
        for (collider_state* c : colliders)
            if (c->needs_place) place(*c);
    }
    if (matrix_changed) refresh_proxies();
    sync_poses(full);
    // Read again instead of using the value from above, as syncing may have moved transforms.
    seen_transforms = engine::transform::change_count();
}

// Turns the pushes gathered since the last step into velocity. The scaled ones are divided by mass
// or inertia, the direct ones are added as they are: a scaled push of 10 on a mass of 2 adds 5
// metres per second.
void backend::apply_velocities(body_state& b, float dt) {
    if (!b.dynamic()) {
        // Pushes on a body that cannot take them are dropped, so they do not burst out if it
        // becomes dynamic later.
        b.lin_scaled = b.lin_direct = b.ang_scaled = b.ang_direct = vec3(0.0f);
        return;
    }
    btRigidBody& body = *b.body;
    const rigidbody& r = *b.owner;
    const bool pushed = b.lin_scaled != vec3(0.0f) || b.lin_direct != vec3(0.0f) ||
                        b.ang_scaled != vec3(0.0f) || b.ang_direct != vec3(0.0f);
    // A push wakes the body before the sleep check, so a return there never leaves a push behind.
    if (pushed) body.activate(true);
    if (!body.isActive()) return;
    if (b.turned && b.ang_scaled != vec3(0.0f)) {
        body.updateInertiaTensor();
        b.turned = false;
    }
    btVector3 v = body.getLinearVelocity();
    btVector3 w = body.getAngularVelocity();
    v += (to_bt(b.lin_scaled) * body.getInvMass() + to_bt(b.lin_direct)) * body.getLinearFactor();
    w += (body.getInvInertiaTensorWorld() * to_bt(b.ang_scaled) + to_bt(b.ang_direct)) *
         body.getAngularFactor();
    if (r.use_gravity) v += btVector3(0, physics_world::gravity_y * dt, 0) * body.getLinearFactor();
    // Dividing instead of subtracting means strong drag slows a body but cannot reverse it. Speed
    // 10 with drag 1 and a step of 0.02 becomes about 9.8.
    v /= 1.0f + std::max(r.drag, 0.0f) * dt;
    w /= 1.0f + std::max(r.angular_drag, 0.0f) * dt;
    body.setLinearVelocity(v);
    body.setAngularVelocity(w);
    b.lin_scaled = b.lin_direct = b.ang_scaled = b.ang_direct = vec3(0.0f);
}

void backend::write_back() {
    for (body_state* b : bodies) {
        // Sleeping bodies have not moved, and writing them would raise the change counters for
        // nothing.
        if (!b->dynamic() || !b->body->isActive()) continue;
        const btTransform& f = b->body->getWorldTransform();
        engine::transform& t = b->owner->owner().transform();
        const quat r = from_bt(f.getRotation());
        if (t.parent()) {
            t.set_rotation(r);
            // Takes the centre of mass offset off again: with com (0,1,0), scale 2, no rotation
            // and a body origin at y = 5, the object goes to y = 3.
            t.set_position(from_bt(f.getOrigin()) - r * (b->com * t.lossy_scale()));
        } else {
            // A root's world pose is its local one: both written at once, one change.
            const vec3 s = t.local_scale();
            t.set_local(from_bt(f.getOrigin()) - r * (b->com * s), r, s);
        }
        // Recorded as seen, so the next sync does not take the simulation's own result for an
        // outside move and wake the body.
        b->seen = t.local_to_world();
        b->seen_tree = t.tree_change_count();
    }
}

}  // namespace physics_detail

using namespace physics_detail;

physics_world::physics_world() : backend_(std::make_unique<physics_detail::backend>()) {}
physics_world::~physics_world() = default;

void physics_world::physics_step(float dt) {
    physics_detail::backend& be = *backend_;
    be.prepare(true);
    // Wheels run before the pushes are applied, so whatever they add to a body counts in this same
    // step.
    for (wheel_collider* w : be.wheels) w->physics_step(dt);
    for (body_state* b : be.bodies) {
        be.apply_velocities(*b, dt);
        if (!b->body) continue;
        // Kept from before the solver runs; velocity_at uses these to report impact speeds, which
        // are gone from the body after the step.
        b->step_lin = b->body->getLinearVelocity();
        b->step_ang = b->body->getAngularVelocity();
    }
    // One internal step per call: the step length is the caller's.
    const auto t0 = std::chrono::steady_clock::now();
    // Zero substeps puts Bullet in its variable step mode, where one call is one step of exactly
    // dt.
    be.dynamics.stepSimulation(dt, 0, dt);
    simulation_seconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    be.write_back();
    // The step's own writes count as seen, so a query that follows does not redo the work for
    // them.
    be.seen_transforms = engine::transform::change_count();
    // Last, because callbacks may add, remove or destroy components, and nothing after this walks
    // the lists.
    be.deliver_contacts();
}

void physics_world::ignore_layer_collision(int a, int b, bool ignore) {
    if (a < 0 || a >= layer_count || b < 0 || b >= layer_count) {
        log::warn("ignore_layer_collision: layers ", a, " and ", b, " must be 0..31");
        return;
    }
    auto& m = backend_->matrix;
    const std::uint32_t ra = m[static_cast<std::size_t>(a)], rb = m[static_cast<std::size_t>(b)];
    const std::uint32_t ba = std::uint32_t{1} << static_cast<unsigned>(a);
    const std::uint32_t bb = std::uint32_t{1} << static_cast<unsigned>(b);
    if (ignore) {
        // Both rows are changed so the matrix stays symmetric, as the checks read just one side's
        // row. Ignoring 2 and 5 clears bit 5 in row 2 and bit 2 in row 5.
        m[static_cast<std::size_t>(a)] &= ~bb;
        m[static_cast<std::size_t>(b)] &= ~ba;
    } else {
        m[static_cast<std::size_t>(a)] |= bb;
        m[static_cast<std::size_t>(b)] |= ba;
    }
    // Setting a pair to what it already is costs nothing; only a real change has proxies
    // refreshed, at the next prepare.
    if (m[static_cast<std::size_t>(a)] != ra || m[static_cast<std::size_t>(b)] != rb) {
        backend_->matrix_changed = true;
        backend_->changed_layers |= ba | bb;
    }
}

std::uint64_t physics_world::pose_reads() const { return backend_->pose_reads; }

bool physics_world::get_ignore_layer_collision(int a, int b) const {
    // Layers out of range are reported as not ignored, without a warning.
    if (a < 0 || a >= layer_count || b < 0 || b >= layer_count) return false;
    return ((backend_->matrix[static_cast<std::size_t>(a)] >> static_cast<unsigned>(b)) & 1u) == 0;
}

// Only registers the collider; finding its body, building its shape and placing it wait for
// prepare. A collider that is already registered is left as it is.
void physics_world::add(collider& c) {
    physics_detail::backend& be = *backend_;
    if (c.state()) return;
    auto* s = new collider_state();
    s->owner = &c;
    s->world = &be;
    s->order = c.creation_order();
    s->wheel = c.kind() == collider_kind::wheel;
    s->layer = c.owner().layer();
    c.state_slot().reset(s);
    // Sorted by creation order, not by when it was added: with 3 and 7 present, a collider of
    // order 5 goes between them. Contacts and compound parts take their order from this.
    auto at = std::lower_bound(
        be.colliders.begin(), be.colliders.end(), s,
        [](const collider_state* a, const collider_state* b) { return a->order < b->order; });
    be.colliders.insert(at, s);
    if (c.kind() == collider_kind::wheel) {
        auto* w = static_cast<wheel_collider*>(&c);
        auto it = std::lower_bound(be.wheels.begin(), be.wheels.end(), w,
                                   [](const wheel_collider* a, const wheel_collider* b) {
                                       return a->creation_order() < b->creation_order();
                                   });
        be.wheels.insert(it, w);
    }
    be.structure_dirty = true;
}

void physics_world::remove(collider& c) {
    physics_detail::backend& be = *backend_;
    collider_state* s = c.state();
    if (!s) return;
    // Comes first, while the state is still there, to end the collider's pairs and queue their
    // exits.
    be.lose_collider(c);
    if (s->body) {
        // The body's shape is or contains this collider's shape, so the body must let go before
        // the state is freed. It is rebuilt from the remaining parts.
        if (s->part_of_body()) be.teardown(*s->body);
        if (c.kind() == collider_kind::wheel) --s->body->wheel_count;
        auto& solids = s->body->solids;
        // The body keeps raw pointers in solids, and this one is about to dangle.
        solids.erase(std::remove(solids.begin(), solids.end(), s), solids.end());
    }
    be.remove_object(*s);
    be.colliders.erase(std::remove(be.colliders.begin(), be.colliders.end(), s),
                       be.colliders.end());
    be.wheels.erase(std::remove(be.wheels.begin(), be.wheels.end(), &c), be.wheels.end());
    c.state_slot().reset();
    be.structure_dirty = true;
}

void physics_world::add(rigidbody& r) {
    physics_detail::backend& be = *backend_;
    if (r.state()) return;
    auto* s = new body_state();
    s->owner = &r;
    s->world = &be;
    s->order = r.creation_order();
    r.state_slot().reset(s);
    auto it = std::lower_bound(
        be.bodies.begin(), be.bodies.end(), s,
        [](const body_state* a, const body_state* b) { return a->order < b->order; });
    be.bodies.insert(it, s);
    be.structure_dirty = true;
}

void physics_world::remove(rigidbody& r) {
    physics_detail::backend& be = *backend_;
    body_state* s = r.state();
    if (!s) return;
    be.teardown(*s);
    // The colliders outlive the body, so their pointers are cleared before the state is freed.
    // They become objects of their own unless the next prepare finds another body further up.
    for (collider_state* c : be.colliders)
        if (c->body == s) {
            c->body = nullptr;
            c->needs_place = true;
            if (c->owner->kind() == collider_kind::mesh) c->needs_shape = true;
        }
    be.bodies.erase(std::remove(be.bodies.begin(), be.bodies.end(), s), be.bodies.end());
    r.state_slot().reset();
    be.structure_dirty = true;
}

// Sends the exits that remove queued for this collider right away. By the next step references to
// it would be empty, and deliver_contacts skips such exits.
void physics_world::collider_destroyed(collider& c) { backend_->deliver_exits_of(c); }

namespace physics_detail {

// Leaves the simulation before freeing the memory, since the dynamics world holds a raw pointer to
// the body. The state must not be null; a state without a world is simply deleted.
void release(body_state* s) {
    if (s->world) s->world->teardown(*s);
    delete s;
}

void release(collider_state* s) {
    // Does nothing more if physics_world::remove has already taken the object out.
    if (s->world) s->world->remove_object(*s);
    delete s;
}

}  // namespace physics_detail

}  // namespace engine
