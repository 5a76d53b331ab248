#pragma once
// An agent that walks its object over the nav mesh. Setting a destination plans the path at
// once; each frame the nav world steers the agent along it (the crowd keeps agents apart),
// moves the object's transform and turns it toward its direction of travel. Disabling the
// component leaves the object where it is.
#include "engine/core/math.h"
#include "engine/nav/nav_types.h"
#include "engine/scene/component.h"

namespace engine {

class nav_world;

class nav_agent : public component {
public:
    float speed = 3.5f;            // m/s, top speed along the path
    float angular_speed = 120.0f;  // degrees/s, turning toward the direction of travel
    float acceleration = 8.0f;     // m/s^2
    float stopping_distance = 0.0f;
    bool auto_braking = true;  // slow down so as to stop at the stopping distance
    float base_offset = 0.0f;  // height of the object's origin above the mesh surface
    float radius = 0.5f;
    float height = 2.0f;
    bool is_stopped = false;      // brakes to a halt but keeps the path
    bool update_position = true;  // the agent moves the transform (else only simulates)
    bool update_rotation = true;
    int area_mask = nav_all_areas;  // areas the agent may walk on

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    // Plans a path to the nearest reachable point of the mesh by `target`. False (and the old
    // path kept) when the agent is off the mesh or the target is not near the mesh.
    bool set_destination(const vec3& target);
    // The point the current path ends at; the agent's own position without a path.
    vec3 destination() const;
    bool is_on_nav_mesh() const;
    bool has_path() const;
    bool path_pending() const { return false; }  // planning is never deferred
    // Along the path to its end, metres; 0 without a path.
    float remaining_distance() const;
    vec3 velocity() const;
    void set_velocity(const vec3& v);
    // Where steering wants to go this frame, before avoidance and acceleration limits.
    vec3 desired_velocity() const;
    // The simulated position on the mesh (what the transform follows with update_position).
    vec3 next_position() const;
    // Puts the agent and its object at the nearest mesh point by `position` and drops its
    // path. False when nothing of the mesh is near: the object still goes there and the
    // agent is off the mesh until it is warped or moved back onto it. Non-finite positions
    // are refused and change nothing.
    bool warp(const vec3& position);
    void reset_path();

private:
    friend class nav_world;
    // The agent's record in the nav world; a copy starts unregistered.
    struct slot_id {
        int value = -1;
        slot_id() = default;
        slot_id(const slot_id&) {}
        slot_id& operator=(const slot_id&) { return *this; }
    };
    slot_id slot_;
    nav_world* nav() const;
};

}  // namespace engine
