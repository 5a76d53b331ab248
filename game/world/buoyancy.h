#pragma once
// Makes a rigid body float in the pool and the river. At start the collider's volume is cut
// into a few sample points (voxels); each physics step every submerged voxel is pushed up and
// damped, and in the river the body drifts along the nearest waypoint. The avatar and the
// companion carry it too, but decide for themselves when they are in water and use only the
// binding, its timeout in frames, the ripple emitter and the splashes.
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/object.h"

namespace engine {
class collider;
}

namespace game {

class Buoyancy : public engine::component {
public:
    // Scene settings
    float Density = 700.0f;  // water is 1000
    int SlicesPerAxis = 2;
    bool IsConcave = false;
    int VoxelsLimit = 16;
    float WaveVelocity = 0.05f;  // the water is flat, so it weighs nothing yet
    static constexpr float Dampfer = 0.1f;
    static constexpr float WaterDensity = 1000.0f;

    // Measured at start
    float voxelHalfHeight = 0.0f;
    float localArchimedesForce = 0.0f;  // newtons on one fully submerged voxel
    std::vector<engine::vec3> voxels;   // body-local
    engine::ref<engine::rigidbody> rb_comp;

    // Water binding, read and written by the avatar and the companion
    engine::ref<engine::object> water_ref;  // empty out of water
    bool water_float = false;               // inside a pool or river volume: forces on
    int sea_delay = 0;                      // frames until a character's binding lets go
    engine::ref<engine::object> pf_ripple;
    std::vector<engine::ref<engine::object>> wp_river;
    engine::ref<engine::object> wp_current;

    void on_enable() override;
    void on_start() override;
    void on_update() override;
    void on_late_update() override;
    void on_fixed_update() override;
    void on_trigger_enter(engine::collider& other) override;
    void on_trigger_exit(engine::collider& other) override;

    void f_activate(engine::object& water);
    void f_new_density(float new_density);
    void f_splash();
    void f_splash_delay(float delay);
    engine::routine f_spl_delay(float delay);
    void f_river_activate();
    engine::routine f_river();

    // The grid points of a box, x outermost, z innermost.
    static std::vector<engine::vec3> slice(const engine::vec3& min, const engine::vec3& size,
                                           int per_axis);
    // Merges the closest pair into its midpoint, appended last, until at most limit remain.
    static void weld(std::vector<engine::vec3>& points, int limit);
    // The lift of one voxel whose centre stands at height y: sqrt of the submerged share.
    static float lift_share(float y, float water_level, float half_height);
    // All six world-axis rays from far outside hit the collider.
    static bool inside(const engine::collider& c, const engine::vec3& point);

    // What a body's voxels are pushed by: its pose, centre of mass and motion, the water
    // level, the voxels' half height and the lift of one fully submerged voxel.
    struct water_push {
        engine::mat4 pose{1.0f};
        engine::vec3 com{0.0f}, velocity{0.0f}, spin{0.0f};
        float mass = 0.0f, level = 0.0f, half_height = 0.0f, lift = 0.0f;
    };
    // Adds one voxel's push (its lift, less the damping of its motion) to `force` and its turn
    // about the centre of mass to `torque`; a voxel out of the water adds nothing.
    static void add_push(const water_push& in, const engine::vec3& local, engine::vec3& force,
                         engine::vec3& torque);
    // Every voxel's push and turn, added in voxel order: the same sums as add_push on each.
    static void add_pushes(const water_push& in, const std::vector<engine::vec3>& voxels,
                           engine::vec3& force, engine::vec3& torque);

private:
    void set_up();
    void recompute_lift();
    bool set_up_done_ = false;
    bool density_warned_ = false;
};

}  // namespace game
