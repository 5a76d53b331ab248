// The component side of bodies and colliders: registration with the physics world and the
// calls that read or push the Bullet state.
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/bullet/backend.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"

namespace engine {

using namespace physics_detail;

namespace {

physics_world& physics(const component& c) { return c.world().system<physics_world>(); }

// A collider asked about itself between steps answers with its present size and flags.
void bring_up_to_date(const collider& c) {
    // Sizes and flags can be changed without any notice to the physics world, so the present key
    // is compared with the one the shape was built from. The cheap flags come first, since key()
    // has to read the world scale. One stale collider makes the world prepare everything.
    collider_state* s = c.state();
    if (!s) return;
    if (s->needs_shape || s->needs_place || s->world->structure_dirty || c.key() != s->built ||
        c.is_trigger != s->built_trigger)
        s->world->prepare(true);
}

}  // namespace

// Colliders ---------------------------------------------------------------------------------

collider::~collider() = default;

void collider::on_enable() { physics(*this).add(*this); }
void collider::on_disable() {
    if (auto* pw = world().find_system<physics_world>()) pw->remove(*this);
}
void collider::on_destroy() {
    if (auto* pw = world().find_system<physics_world>()) pw->collider_destroyed(*this);
}

// Null for a collider that is not registered or has no body.
rigidbody* collider::attached_rigidbody() const {
    const collider_state* s = state();
    return s && s->body ? s->body->owner : nullptr;
}

engine::bounds collider::bounds() const {
    engine::bounds b;
    b.center = transform().position();
    bring_up_to_date(*this);
    // Read after the refresh, which may have built the shape or left the collider without one. In
    // that case the answer is just the object's position.
    const collider_state* s = state();
    if (!s || !s->shape) return b;
    btVector3 lo, hi;
    s->shape->getAabb(s->pose(), lo, hi);
    b.center = from_bt((lo + hi) * 0.5f);
    b.extents = from_bt((hi - lo) * 0.5f);
    return b;
}

bool collider::raycast(const ray& r, raycast_hit& hit, float max_distance) const {
    bring_up_to_date(*this);
    const collider_state* s = state();
    if (!s || !s->shape) return false;
    // An infinite max_distance would put the segment's end at infinity and spoil the arithmetic,
    // so the length is capped. A hit at fraction 0.2 of a length of 50 is at distance 10.
    const float length = std::min(max_distance, 1.0e5f);
    // Written this way to turn away NaN along with zero and negative lengths.
    if (!(length > 0.0f)) return false;
    ray_shape_hit h;
    if (!ray_enters(*s, s->pose(), to_bt(r.origin), to_bt(r.point_at(length)), h)) return false;
    hit.distance = h.fraction * length;
    hit.point = r.point_at(hit.distance);
    // A zero normal is passed on as it is, because normalising it would divide by zero.
    hit.normal = from_bt(h.normal.length2() > 0 ? h.normal.normalized() : h.normal);
    hit.collider = const_cast<collider*>(this);
    hit.rigidbody = attached_rigidbody();
    return true;
}

namespace {
// Slots 0 to 2 hold the centre and 3 to 5 the world scale; each shape adds its own numbers from
// slot 6 on. Unused slots stay zero so that equal shapes compare equal. Position and rotation are
// left out, since moving an object does not call for a new shape.
collider::shape_key base_key(const collider& c) {
    collider::shape_key k{};
    const vec3 s = c.owner().transform().lossy_scale();
    k[0] = c.center.x;
    k[1] = c.center.y;
    k[2] = c.center.z;
    k[3] = s.x;
    k[4] = s.y;
    k[5] = s.z;
    return k;
}
}  // namespace

collider::shape_key box_collider::key() const {
    auto k = base_key(*this);
    k[6] = size.x;
    k[7] = size.y;
    k[8] = size.z;
    return k;
}

collider::shape_key sphere_collider::key() const {
    auto k = base_key(*this);
    k[6] = radius;
    return k;
}

collider::shape_key capsule_collider::key() const {
    auto k = base_key(*this);
    k[6] = radius;
    k[7] = height;
    k[8] = static_cast<float>(direction);
    return k;
}

// The points themselves are not compared. New triangles of the same count are noticed only through
// the revision, so they must go in by set_triangles.
collider::shape_key mesh_collider::key() const {
    auto k = base_key(*this);
    k[6] = revision_;
    k[7] = convex ? 1.0f : 0.0f;
    k[8] = static_cast<float>(triangles.size());
    return k;
}

void mesh_collider::set_triangles(std::vector<vec3> corners) {
    triangles = std::move(corners);
    revision_ += 1.0f;
}

// Expands the indices into three corners per triangle: 0 1 2 0 2 3 over four vertices gives six
// corners. One bad index abandons the call and leaves the old triangles in place.
void mesh_collider::set_triangles(const std::vector<vec3>& vertices,
                                  const std::vector<int>& indices) {
    std::vector<vec3> corners;
    corners.reserve(indices.size());
    for (int i : indices) {
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) {
            log::warn("mesh collider on '", owner().name, "': index ", i, " is out of range");
            return;
        }
        corners.push_back(vertices[static_cast<std::size_t>(i)]);
    }
    set_triangles(std::move(corners));
}

// Rigidbodies -------------------------------------------------------------------------------

rigidbody::~rigidbody() = default;

void rigidbody::on_enable() { physics(*this).add(*this); }
void rigidbody::on_disable() {
    if (auto* pw = world().find_system<physics_world>()) pw->remove(*this);
}

vec3 rigidbody::velocity() const {
    const body_state* s = state();
    if (!s) return vec3(0.0f);
    return s->body ? from_bt(s->body->getLinearVelocity()) : s->lin_velocity;
}

// The value is stored even when there is no Bullet body to take it. A kinematic body's Bullet
// velocity is left alone, and setting zero does not wake a sleeper.
void rigidbody::set_velocity(const vec3& v) {
    body_state* s = state();
    if (!s) return;
    s->lin_velocity = v;
    if (s->body && !s->built_kinematic) {
        s->body->setLinearVelocity(to_bt(v));
        if (v != vec3(0.0f)) s->body->activate(true);
    }
}

vec3 rigidbody::angular_velocity() const {
    const body_state* s = state();
    if (!s) return vec3(0.0f);
    return s->body ? from_bt(s->body->getAngularVelocity()) : s->ang_velocity;
}

void rigidbody::set_angular_velocity(const vec3& w) {
    body_state* s = state();
    if (!s) return;
    s->ang_velocity = w;
    if (s->body && !s->built_kinematic) {
        s->body->setAngularVelocity(to_bt(w));
        if (w != vec3(0.0f)) s->body->activate(true);
    }
}

namespace {
// Force and acceleration act over one fixed step, the other two at once; the scaled sums are
// divided by mass or inertia later. With a step of 0.02 and mass 2, a force of 10 adds 0.2 to
// scaled and ends as a speed change of 0.1, while an acceleration of 10 gives the full 0.2.
void accumulate(vec3& scaled, vec3& direct, const vec3& v, force_mode mode) {
    const float dt = time::fixed_delta();
    switch (mode) {
        case force_mode::force:
            scaled += v * dt;
            break;
        case force_mode::acceleration:
            direct += v * dt;
            break;
        case force_mode::impulse:
            scaled += v;
            break;
        case force_mode::velocity_change:
            direct += v;
            break;
    }
}
}  // namespace

void rigidbody::add_force(const vec3& f, force_mode mode) {
    if (body_state* s = state()) accumulate(s->lin_scaled, s->lin_direct, f, mode);
}

// The rotation is taken at the time of the call, so turning the object afterwards does not
// redirect the push.
void rigidbody::add_relative_force(const vec3& f, force_mode mode) {
    add_force(transform().rotation() * f, mode);
}

void rigidbody::add_torque(const vec3& t, force_mode mode) {
    if (body_state* s = state()) accumulate(s->ang_scaled, s->ang_direct, t, mode);
}

void rigidbody::add_relative_torque(const vec3& t, force_mode mode) {
    add_torque(transform().rotation() * t, mode);
}

// The push also turns the body by the lever arm from the centre of mass: a force of 10 along z,
// applied 1 along x from it, adds a torque of -10 about y.
void rigidbody::add_force_at_position(const vec3& f, const vec3& world_point, force_mode mode) {
    body_state* s = state();
    if (!s) return;
    accumulate(s->lin_scaled, s->lin_direct, f, mode);
    accumulate(s->ang_scaled, s->ang_direct, glm::cross(world_point - world_center_of_mass(), f),
               mode);
}

// A spin of 2 about y moves a point 1 along x from the centre of mass at -2 along z, on top of the
// body's own velocity.
vec3 rigidbody::velocity_at_point(const vec3& world_point) const {
    return velocity() + glm::cross(angular_velocity(), world_point - world_center_of_mass());
}

// Bullet stores the inverse, so 0.5 reads back as 2. An inverse of zero means the axis cannot
// turn, and it is reported as 0.
vec3 rigidbody::inertia_tensor() const {
    const body_state* s = state();
    if (s && s->body) {
        const btVector3 inv = s->body->getInvInertiaDiagLocal();
        return vec3(inv.x() > 0 ? 1.0f / inv.x() : 0.0f, inv.y() > 0 ? 1.0f / inv.y() : 0.0f,
                    inv.z() > 0 ? 1.0f / inv.z() : 0.0f);
    }
    return inertia_override.value_or(vec3(1.0f));
}

// Negative entries become zero. This only marks the body dirty: while the present Bullet body
// stands unchanged, inertia_tensor() still gives the old figures.
void rigidbody::set_inertia_tensor(const vec3& diagonal) {
    inertia_override = glm::max(diagonal, vec3(0.0f));
    if (body_state* s = state()) s->dirty = true;
}

void rigidbody::reset_inertia_tensor() {
    inertia_override.reset();
    if (body_state* s = state()) s->dirty = true;
}

// An existing body answers with the centre it was built with, so a new override shows only after
// the rebuild.
vec3 rigidbody::center_of_mass() const {
    const body_state* s = state();
    if (s && s->body) return s->com;
    return com_override.value_or(vec3(0.0f));
}

vec3 rigidbody::world_center_of_mass() const {
    return transform().transform_point(center_of_mass());
}

void rigidbody::set_center_of_mass(const vec3& local) {
    com_override = local;
    if (body_state* s = state()) s->dirty = true;
}

void rigidbody::reset_center_of_mass() {
    com_override.reset();
    if (body_state* s = state()) s->dirty = true;
}

vec3 rigidbody::position() const { return transform().position(); }
quat rigidbody::rotation() const { return transform().rotation(); }

// Only notes the target, and a later call replaces it. No transform changes here, so moves_pending
// has to tell the world that there is work to do.
void rigidbody::move_position(const vec3& p) {
    if (body_state* s = state()) {
        s->move_to = p;
        s->world->moves_pending = true;
    }
}

void rigidbody::move_rotation(const quat& q) {
    if (body_state* s = state()) {
        // Bullet expects unit rotations; glm turns a zero quaternion into the identity here.
        s->turn_to = glm::normalize(q);
        s->world->moves_pending = true;
    }
}

// A kinematic body or one not yet built counts as awake.
bool rigidbody::is_sleeping() const {
    const body_state* s = state();
    return s && s->body && !s->built_kinematic && !s->body->isActive();
}

void rigidbody::sleep() {
    body_state* s = state();
    if (!s || !s->body || s->built_kinematic) return;
    // Cleared first so that the body does not resume its old motion when something wakes it.
    s->body->setLinearVelocity(btVector3(0, 0, 0));
    s->body->setAngularVelocity(btVector3(0, 0, 0));
    s->body->setActivationState(ISLAND_SLEEPING);
}

void rigidbody::wake_up() {
    body_state* s = state();
    // Forced, because Bullet's plain activate skips static and kinematic bodies.
    if (s && s->body) s->body->activate(true);
}

}  // namespace engine
