#pragma once
// Position, rotation and scale of an object, local to its parent, with the world values
// derived on demand and cached until the object or one of its parents moves. The world
// rotation is cached apart from the world matrix: most after-animation code reads rotations
// only, and those need no matrix products up the chain.
//
// A write stamps the transform with the change count; nothing below it is touched. A cached
// world value remembers the latest stamp on its chain up to the root when it was derived, and a
// read compares that with the chain's latest stamp now. Moving a character therefore costs the
// same whatever hangs below it. The chain's latest stamp is itself kept until anything in the
// same tree (below the same root object) changes again, so reads between writes walk up once,
// and moves elsewhere in the scene cost a tree that holds still nothing.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class object;

enum class space { self, world };

class transform {
public:
    explicit transform(object& owner) : owner_(&owner) {}
    transform(const transform&) = delete;
    transform& operator=(const transform&) = delete;

    object& owner() const { return *owner_; }
    transform* parent() const;

    vec3 local_position() const { return lpos_; }
    quat local_rotation() const { return lrot_; }
    vec3 local_scale() const { return lscale_; }
    vec3 local_euler_angles() const { return to_euler(lrot_); }
    void set_local_position(const vec3& p);
    void set_local_rotation(const quat& q);
    void set_local_scale(const vec3& s);
    void set_local_euler_angles(const vec3& e) { set_local_rotation(euler(e)); }
    // All three at once, as posing writes them; writing the values it already has moves
    // nothing and leaves the cached world values alone.
    void set_local(const vec3& p, const quat& q, const vec3& s);

    vec3 position() const;
    quat rotation() const;
    vec3 euler_angles() const { return to_euler(rotation()); }
    vec3 lossy_scale() const;
    void set_position(const vec3& p);
    void set_rotation(const quat& q);
    void set_euler_angles(const vec3& e) { set_rotation(euler(e)); }
    void set_position_and_rotation(const vec3& p, const quat& q);

    const mat4& local_to_world() const;
    mat4 world_to_local() const { return glm::inverse(local_to_world()); }

    vec3 forward() const { return rotation() * vec3(0, 0, 1); }
    vec3 right() const { return rotation() * vec3(1, 0, 0); }
    vec3 up() const { return rotation() * vec3(0, 1, 0); }
    void set_forward(const vec3& f);

    vec3 transform_point(const vec3& p) const;
    vec3 inverse_transform_point(const vec3& p) const;
    vec3 transform_direction(const vec3& d) const { return rotation() * d; }
    vec3 inverse_transform_direction(const vec3& d) const;
    vec3 transform_vector(const vec3& v) const;
    vec3 inverse_transform_vector(const vec3& v) const;

    void translate(const vec3& d, space relative_to = space::self);
    void rotate(const vec3& euler_degrees, space relative_to = space::self);
    void rotate_around(const vec3& point, const vec3& axis, float degrees);
    void look_at(const vec3& target, const vec3& up = vec3(0, 1, 0));

    // Copies the local values (used when cloning).
    void copy_local_from(const transform& other);

    // Counts every local write and re-parenting anywhere, so a system can tell cheaply that
    // nothing has moved since it last looked.
    static std::uint64_t change_count() { return changes_; }
    // The change count of the latest write or re-parenting anywhere in this transform's tree
    // (below the same root object). While it stands, no world value in the tree has changed;
    // an object that joins another tree is stamped on joining, so the count moves for it too.
    std::uint64_t tree_change_count() const { return tree_->tree_changed_; }

private:
    friend class object;
    friend class world;
    void mark_dirty() {
        changed_at_ = ++changes_;
        tree_->tree_changed_ = changes_;
    }
    // Below a new parent (null: a root of its own), with the whole subtree under `owner`.
    void join_tree(const object* parent);
    std::uint64_t chain_stamp() const;
    void refresh() const;
    void refresh_rotation() const;

    object* owner_;
    vec3 lpos_{0.0f};
    quat lrot_{1.0f, 0.0f, 0.0f, 0.0f};
    vec3 lscale_{1.0f};
    mutable mat4 world_{1.0f};
    mutable quat world_rot_{1.0f, 0.0f, 0.0f, 0.0f};
    static constexpr std::uint64_t never = ~std::uint64_t{0};
    std::uint64_t changed_at_ = 0;  // the change count at the last local write or re-parenting
    // The root object's transform, and on a root the change count of the latest write or
    // re-parenting anywhere below it.
    transform* tree_ = this;
    std::uint64_t tree_changed_ = 0;
    // The latest changed_at_ from the root down to here, as it stood when the tree's
    // tree_changed_ was checked_at_.
    mutable std::uint64_t chain_ = 0;
    mutable std::uint64_t checked_at_ = never;
    // The chain stamps the cached world values were derived at.
    mutable std::uint64_t world_at_ = never;
    mutable std::uint64_t rot_at_ = never;
    static inline std::uint64_t changes_ = 0;
};

}  // namespace engine
