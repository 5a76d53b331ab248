/*
 * Keeps an object's local position, rotation and scale and derives its world values from them on
 * demand. A local write that changes something stamps the transform with a new count, and a read
 * compares the latest stamp between root and object with the one its cached value was made at,
 * rebuilding through the parents on a mismatch. World-space setters convert to local values
 * through the parent and end in the local setters, so they share that stamping.
 */
#include "engine/scene/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/object.h"

namespace engine {

transform* transform::parent() const {
    object* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

// Leaves changed_at_ alone, so the moved transform must be marked dirty too, after the join if the
// new tree's count is to move. With an own stamp of 7, going from a parent at 5 to one at 3 keeps
// the chain at 7, and the old world matrix would pass as current.
void transform::join_tree(const object* parent) {
    transform* tree = parent ? parent->transform().tree_ : this;
    // Kept chain stamps were checked against the old tree's count; none of them holds here.
    auto walk = [tree](auto&& self, transform& t) -> void {
        t.tree_ = tree;
        t.checked_at_ = never;
        for (object* c : t.owner_->children()) self(self, c->transform());
    };
    walk(walk, *this);
}

std::uint64_t transform::chain_stamp() const {
    const std::uint64_t tree_now = tree_->tree_changed_;
    if (checked_at_ == tree_now) return chain_;
    const object* po = owner_->parent();
    // Stamps come from one rising counter, so the maximum names the newest write on the chain:
    // root 4, parent 9 and self 6 give 9, and a root write at 12 then gives 12.
    chain_ = po ? std::max(changed_at_, po->transform().chain_stamp()) : changed_at_;
    checked_at_ = tree_now;
    return chain_;
}

void transform::refresh() const {
    const std::uint64_t stamp = chain_stamp();
    if (world_at_ == stamp) return;
    // Translate * rotate * scale, written out: the rotation's columns scaled, the position
    // as the last column.
    mat4 local = glm::mat4_cast(lrot_);
    local[0] *= lscale_.x;
    local[1] *= lscale_.y;
    local[2] *= lscale_.z;
    local[3] = vec4(lpos_, 1.0f);
    if (const object* po = owner_->parent()) {
        const transform& p = po->transform();
        // The parent's cached matrix and rotation are both read below, so they must be current
        // first.
        p.refresh();
        world_ = p.world_ * local;
        if (rot_at_ != stamp) world_rot_ = glm::normalize(p.world_rot_ * lrot_);
    } else {
        world_ = local;
        world_rot_ = lrot_;
    }
    world_at_ = rot_at_ = stamp;
}

void transform::refresh_rotation() const {
    const std::uint64_t stamp = chain_stamp();
    if (rot_at_ == stamp) return;
    if (const object* po = owner_->parent()) {
        const transform& p = po->transform();
        p.refresh_rotation();
        world_rot_ = glm::normalize(p.world_rot_ * lrot_);
    } else {
        world_rot_ = lrot_;
    }
    // world_at_ stays behind on purpose: the matrix was not rebuilt, and the next refresh() must
    // still do so.
    rot_at_ = stamp;
}

const mat4& transform::local_to_world() const {
    refresh();
    return world_;
}

// Writing the value a transform already has moves nothing: the cached world values and the
// change count stay as they are (after-animation code rewrites many bones that hold still).
void transform::set_local_position(const vec3& p) {
    if (p == lpos_) return;
    lpos_ = p;
    mark_dirty();
}
void transform::set_local_rotation(const quat& q) {
    // Normalised before comparing, since lrot_ is kept at unit length and a scaled copy of it is
    // no change.
    const quat n = glm::normalize(q);
    if (n == lrot_) return;
    lrot_ = n;
    mark_dirty();
}
void transform::set_local(const vec3& p, const quat& q, const vec3& s) {
    const quat n = glm::normalize(q);
    if (p == lpos_ && n == lrot_ && s == lscale_) return;
    lpos_ = p;
    lrot_ = n;
    lscale_ = s;
    mark_dirty();
}
void transform::set_local_scale(const vec3& s) {
    if (s == lscale_) return;
    lscale_ = s;
    mark_dirty();
}

vec3 transform::position() const {
    refresh();
    return vec3(world_[3]);
}
quat transform::rotation() const {
    refresh_rotation();
    return world_rot_;
}
// A plain product of the scales up the chain, not cached. Rotations between levels are ignored, so
// it matches the matrix only roughly when an uneven scale sits above a rotated child.
vec3 transform::lossy_scale() const {
    const transform* p = parent();
    return p ? p->lossy_scale() * lscale_ : lscale_;
}

void transform::set_position(const vec3& p) {
    if (const transform* par = parent()) {
        // Under a parent at x = 10 with scale 2, world x = 14 becomes local x = 2. The parent's
        // matrix must be invertible, so none of its scales may be zero.
        set_local_position(vec3(glm::inverse(par->local_to_world()) * vec4(p, 1.0f)));
    } else {
        set_local_position(p);
    }
}

void transform::set_rotation(const quat& q) {
    if (const transform* par = parent()) {
        // World rotation is parent * local, so the parent's inverse goes on the left.
        set_local_rotation(glm::inverse(par->rotation()) * q);
    } else {
        set_local_rotation(q);
    }
}

void transform::set_position_and_rotation(const vec3& p, const quat& q) {
    set_position(p);
    set_rotation(q);
}

void transform::set_forward(const vec3& f) { set_rotation(look_rotation(f, vec3(0, 1, 0))); }

vec3 transform::transform_point(const vec3& p) const {
    return vec3(local_to_world() * vec4(p, 1.0f));
}
vec3 transform::inverse_transform_point(const vec3& p) const {
    return vec3(world_to_local() * vec4(p, 1.0f));
}
vec3 transform::inverse_transform_direction(const vec3& d) const {
    return glm::inverse(rotation()) * d;
}
// With w = 0 the translation drops out but scale still applies; transform_direction only rotates.
vec3 transform::transform_vector(const vec3& v) const {
    return vec3(local_to_world() * vec4(v, 0.0f));
}
vec3 transform::inverse_transform_vector(const vec3& v) const {
    return vec3(world_to_local() * vec4(v, 0.0f));
}

void transform::translate(const vec3& d, space relative_to) {
    set_position(position() + (relative_to == space::self ? transform_direction(d) : d));
}

void transform::rotate(const vec3& e, space relative_to) {
    const quat r = euler(e);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relative_to == space::self) {
        set_local_rotation(lrot_ * r);
    } else {
        set_rotation(r * rotation());
    }
}

void transform::rotate_around(const vec3& point, const vec3& axis, float degrees) {
    const quat r = glm::angleAxis(degrees * deg2rad, glm::normalize(axis));
    // Turns the offset from the pivot: (1, 0, 0) taken 90 degrees about y around the origin lands
    // on (0, 0, -1).
    set_position(point + r * (position() - point));
    set_rotation(r * rotation());
}

void transform::look_at(const vec3& target, const vec3& up) {
    const vec3 f = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (glm::dot(f, f) < 1e-12f) return;
    set_rotation(look_rotation(f, up));
}

void transform::copy_local_from(const transform& o) {
    lpos_ = o.lpos_;
    lrot_ = o.lrot_;
    lscale_ = o.lscale_;
    mark_dirty();
}

}  // namespace engine
