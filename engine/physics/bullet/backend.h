#pragma once
// The Bullet side of the physics world. Only files in this folder include it.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {
class wheel_collider;
}

namespace engine::physics_detail {

inline btVector3 to_bt(const vec3& v) { return btVector3(v.x, v.y, v.z); }
inline vec3 from_bt(const btVector3& v) { return vec3(v.x(), v.y(), v.z()); }
inline btQuaternion to_bt(const quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline quat from_bt(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform to_bt(const vec3& p, const quat& q) { return btTransform(to_bt(q), to_bt(p)); }

struct backend;
struct body_state;

// Which kind of state a Bullet collision object's user pointer names.
enum : int { owned_by_collider = 1, owned_by_body = 2 };

struct collider_state {
    collider* owner = nullptr;
    backend* world = nullptr;
    std::uint64_t order = 0;
    bool wheel = false;  // a wheel has no shape to build

    std::unique_ptr<btCollisionShape> shape;    // null when the collider has nothing to collide
    std::unique_ptr<btTriangleMesh> mesh;       // a concave mesh's triangles
    std::unique_ptr<btCollisionObject> object;  // its own object when static or a trigger
    bool object_in_world = false;

    body_state* body = nullptr;  // the body it belongs to
    int child_index = -1;        // in the body's compound; -1 when it is the body's only shape

    // What the shape and the placement were built from.
    collider::shape_key built{};
    bool built_trigger = false;
    int layer = 0;
    bool needs_shape = true;
    bool needs_place = true;
    mat4 seen{0.0f};  // the object's matrix when the pose was last taken
    // The object's tree change count when `seen` was last found to hold: while the count
    // stands, the matrix is the same and need not be read.
    std::uint64_t seen_tree = ~std::uint64_t{0};

    // The shape's world-size numbers, for the exact overlap tests.
    vec3 half{0.0f};
    float radius = 0.0f;
    float half_segment = 0.0f;
    int axis = 1;
    std::vector<btVector4> hull;  // a convex mesh's face planes (outward), for ray tests

    bool solid() const { return shape && !owner->is_trigger; }
    bool part_of_body() const { return body && !owner->is_trigger && shape; }
    // World pose of the shape (object pose with the centre applied).
    btTransform pose() const;
};

struct body_state {
    rigidbody* owner = nullptr;
    backend* world = nullptr;
    std::uint64_t order = 0;

    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btDefaultMotionState> motion;
    std::vector<collider_state*> solids;  // creation order; compound child i is solids[i]
    int wheel_count = 0;

    vec3 com{0.0f};   // centre of mass in the object's local space
    mat4 seen{0.0f};  // the object's matrix after the last write or sync
    std::uint64_t seen_tree = ~std::uint64_t{0};  // as on a collider
    bool dirty = true;
    // Moved by its transform since its world inertia was last worked out: Bullet keeps that
    // inertia up to date only when it moves the body itself.
    bool turned = true;
    std::uint32_t layers = 0;

    // Built from.
    float built_mass = 0.0f;
    bool built_kinematic = false;
    int built_constraints = 0;
    collision_detection_mode built_cd = collision_detection_mode::discrete;

    // Pending velocity changes: the first two are divided by mass (or turned by the inverse
    // inertia), the others are applied as they are.
    vec3 lin_scaled{0.0f}, lin_direct{0.0f}, ang_scaled{0.0f}, ang_direct{0.0f};
    // Velocities going into the last step: what a collision reports as the impact speed.
    btVector3 step_lin{0, 0, 0}, step_ang{0, 0, 0};
    // Velocities kept while there is no Bullet body yet.
    vec3 lin_velocity{0.0f}, ang_velocity{0.0f};
    std::optional<vec3> move_to;
    std::optional<quat> turn_to;

    bool dynamic() const { return body && !built_kinematic; }
    // World pose of the centre of mass for the object's present pose.
    btTransform frame_from_transform() const;
};

// Where the segment from -> to first enters a collider's shape at `pose`: the fraction of the
// segment and the world normal there. A segment that starts inside a solid shape does not
// enter it; one that ends on its surface does.
struct ray_shape_hit {
    btScalar fraction = 0;
    btVector3 normal{0, 0, 0};
};
bool ray_enters(const collider_state& c, const btTransform& pose, const btVector3& from,
                const btVector3& to, ray_shape_hit& out);
// The outward face planes (n.x + w = 0) of a hull, empty when it has no volume.
std::vector<btVector4> hull_planes(const btConvexHullShape& hull);

// Broadphase filter: the layer matrix, no static pairs, no pairs within one body.
struct pair_filter : btOverlapFilterCallback {
    backend* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

struct object_info {
    bool known = false;
    body_state* body = nullptr;  // attached body (for a trigger too)
    collider_state* single = nullptr;
    std::uint32_t layers = 0;
    bool trigger = false;
    bool dynamic = false;
};
object_info info_of(const btCollisionObject* o);

// The pair rule on what is known of two objects (no pairs within one body, triggers only with
// a body, solids only with a moving body, then the layer matrix); `collides()` gives the
// layers a's layers collide with. Unknown objects pair with anything.
template <class Info, class Collides>
bool may_pair(const Info& a, const Info& b, Collides&& collides) {
    if (!a.known || !b.known) return true;
    if (a.body && a.body == b.body) return false;
    if (a.trigger || b.trigger) {
        if (!a.body && !b.body) return false;
    } else if (!a.dynamic && !b.dynamic) {
        return false;
    }
    return (collides() & b.layers) != 0;
}
// The collider a contact or a ray hit names: part `index` of the object (inline: contacts ask
// it for every point).
inline collider_state* collider_at(const btCollisionObject* o, int index) {
    if (!o) return nullptr;
    if (o->getUserIndex() == owned_by_collider)
        return static_cast<collider_state*>(o->getUserPointer());
    if (o->getUserIndex() != owned_by_body) return nullptr;
    auto* b = static_cast<body_state*>(o->getUserPointer());
    if (b->solids.empty()) return nullptr;
    if (!b->compound) return b->solids.front();
    if (index < 0 || index >= static_cast<int>(b->solids.size())) return nullptr;
    return b->solids[static_cast<std::size_t>(index)];
}

// A pair of colliders in contact, a before b in creation order.
struct contact_pair {
    std::uint64_t ka = 0, kb = 0;
    collider* a = nullptr;
    collider* b = nullptr;
    ref<collider> ra, rb;
    ref<rigidbody> body_a, body_b;  // their bodies when the pair was seen
    bool trigger = false;
    bool lost = false;  // one of its colliders left since the step; its exit is pending
    // Whether any component on the pair's objects takes stays, as of a count of component
    // changes: a trigger resting on objects that take none costs no delivery.
    std::uint64_t stay_checked = ~std::uint64_t{0};
    bool stay_takers = true;
    // Contact data for the collision callbacks.
    std::vector<contact_point> points;  // normals from b towards a
    vec3 velocity_a{0.0f}, velocity_b{0.0f};
    bool operator<(const contact_pair& o) const { return ka != o.ka ? ka < o.ka : kb < o.kb; }
    bool same(const contact_pair& o) const { return ka == o.ka && kb == o.kb; }
};

struct backend {
    backend();
    ~backend();

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    pair_filter filter;

    std::array<std::uint32_t, layer_count> matrix{};  // bit b of row a: a collides with b
    bool matrix_changed = false;
    std::uint32_t changed_layers = 0;  // rows switched since the last refresh

    std::vector<collider_state*> colliders;  // creation order
    std::vector<body_state*> bodies;         // creation order
    std::vector<wheel_collider*> wheels;     // creation order
    bool structure_dirty = true;
    std::uint64_t seen_hierarchy = ~std::uint64_t{0};
    std::uint64_t seen_transforms = ~std::uint64_t{0};
    // The transform change count when the poses were last compared, and whether a body was
    // told to move since: a step right after a query finds nothing new to compare.
    std::uint64_t synced_transforms = ~std::uint64_t{0};
    bool moves_pending = true;
    std::uint64_t pose_reads = 0;  // objects whose poses the syncs compared, all told

    std::vector<contact_pair> pairs;                 // in contact after the last step, sorted
    std::vector<contact_pair> pending_exits;         // pairs that lost a collider between steps
    std::vector<std::size_t> enter_list, stay_list;  // room for a delivery's index lists

    std::uint32_t collides_with(std::uint32_t layers) const;

    // Structure and poses, before a step or a query.
    void prepare(bool full);
    void attach_colliders();
    bool notice_changes();  // whether anything is to be built or placed
    bool builds_pending() const;
    void teardown(body_state& b);
    void build_shape(collider_state& c);
    void place(collider_state& c);
    void build_body(body_state& b);
    void refresh_proxies();
    void sync_poses(bool full);
    void sync_body_pose(body_state& b);
    void remove_object(collider_state& c);
    // Wakes the sleeping bodies around an object that goes, moves or changes.
    void wake_around(const btCollisionObject& o);
    void wake_sleepers_around(const btCollisionObject& o,
                              const std::vector<btRigidBody*>& sleepers);
    std::vector<btRigidBody*> sleepers;  // room for the pose sync's list

    void apply_velocities(body_state& b, float dt);
    void write_back();
    // A touching pair as the step left it, before it becomes a contact_pair.
    struct raw_contact {
        std::uint64_t ka, kb;
        collider_state* a;
        collider_state* b;
        const btPersistentManifold* manifold;
        bool trigger;
    };
    std::vector<raw_contact> raw;
    // The pairs in the order the manifolds gave them at the last sort, and where each sorted
    // entry came from: the manifolds keep their order from step to step, so the sort usually
    // has nothing new to find.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> raw_keys;
    std::vector<std::uint32_t> raw_order;
    bool raw_in_order = true;  // the order is the manifolds' own: nothing to move
    std::vector<raw_contact> raw_sorted;
    void gather_contacts();
    contact_pair make_pair(std::size_t first, std::size_t last) const;
    void merge_contacts(std::vector<contact_pair>& exits, std::vector<std::size_t>& enters,
                        std::vector<std::size_t>& stays);
    bool same_pairs_as_before() const;
    void deliver_contacts();
    void lose_collider(collider& c);
    void deliver_exits_of(collider& c);
};

// Sends one callback to every live component of the objects that a side of a pair reaches.
void deliver_trigger(const contact_pair& p, int event);
void deliver_collision(const contact_pair& p, bool enter);

}  // namespace engine::physics_detail
