#pragma once
// The physics system: owns the simulation, steps it once per physics step (0.02 s), keeps
// bodies and transforms in step, delivers trigger and collision callbacks, and answers the
// queries. Get it with world().system<physics_world>().
//
// Each step: colliders and bodies that changed are rebuilt, kinematic bodies and static
// colliders take their transforms, forces, gravity and drag are applied, the simulation runs,
// dynamic bodies write their transforms, then contacts go out: exits first, then enters, then
// trigger stays, each in the creation order of the colliders involved.
//
// Queries report overlaps in collider creation order and ray hits by distance. Wheels are not
// shapes and never appear in them.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/layers.h"
#include "engine/physics/ray.h"
#include "engine/scene/world.h"

namespace engine {

class collider;
class rigidbody;
class wheel_collider;

namespace physics_detail {
struct backend;
}

class physics_world : public engine_system {
public:
    physics_world();
    ~physics_world() override;

    int order() const override { return -100; }  // bodies settle before other systems' steps
    void physics_step(float dt) override;

    static constexpr float gravity_y = -9.81f;  // metres per second squared

    // The layer matrix: every pair collides until told otherwise; effective from the next step.
    void ignore_layer_collision(int a, int b, bool ignore = true);
    bool get_ignore_layer_collision(int a, int b) const;

    std::vector<collider*> overlap_sphere(const vec3& center, float radius,
                                          layer_mask mask = default_query_mask,
                                          query_triggers triggers = query_triggers::include);
    // The same, into a list the caller keeps (cleared first); returns the count.
    std::size_t overlap_sphere(const vec3& center, float radius, std::vector<collider*>& out,
                               layer_mask mask = default_query_mask,
                               query_triggers triggers = query_triggers::include);
    bool check_sphere(const vec3& center, float radius, layer_mask mask = default_query_mask,
                      query_triggers triggers = query_triggers::include);
    // A box on the world axes (or turned by `orientation`), given by its half extents.
    bool check_box(const vec3& center, const vec3& half_extents,
                   const quat& orientation = identity_quat(), layer_mask mask = default_query_mask,
                   query_triggers triggers = query_triggers::include);

    bool raycast(const ray& r, raycast_hit& hit, float max_distance = infinity,
                 layer_mask mask = default_query_mask,
                 query_triggers triggers = query_triggers::include);
    bool raycast(const ray& r, float max_distance = infinity, layer_mask mask = default_query_mask,
                 query_triggers triggers = query_triggers::include);
    std::vector<raycast_hit> raycast_all(const ray& r, float max_distance = infinity,
                                         layer_mask mask = default_query_mask,
                                         query_triggers triggers = query_triggers::include);
    bool linecast(const vec3& start, const vec3& end, raycast_hit& hit,
                  layer_mask mask = default_query_mask,
                  query_triggers triggers = query_triggers::include);
    bool linecast(const vec3& start, const vec3& end, layer_mask mask = default_query_mask,
                  query_triggers triggers = query_triggers::include);

    // Internal: components register while enabled.
    void add(collider& c);
    void remove(collider& c);
    void add(rigidbody& b);
    void remove(rigidbody& b);
    void collider_destroyed(collider& c);
    physics_detail::backend& impl() { return *backend_; }

    // Time spent in the simulation's own step during the last physics step, in seconds
    // (benchmarks compare it with the whole frame).
    double last_simulation_seconds() const { return simulation_seconds_; }
    // How many body and collider poses the pose syncs have compared so far. Only objects in a
    // tree that changed since their last comparison are compared again.
    std::uint64_t pose_reads() const;

private:
    std::unique_ptr<physics_detail::backend> backend_;
    double simulation_seconds_ = 0.0;
};

}  // namespace engine
