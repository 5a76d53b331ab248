#pragma once
// The walking squirrel, a child of its spawner: it wanders around the spawner or between the
// spawner's waypoints, runs off when the player comes close (only without waypoints), blinks,
// sways its tail with its pace and squeaks when a water ball or the racket hits it. The player
// catches it through its child "trigger_obtain".
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collision.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/town/sq_look.h"

namespace game {

class cs_sq : public engine::component {
public:
    sq_look::texture_ptr sq_blink, sq_eyes;  // closed and open eyes
    std::string behavior = "idle";           // "idle", "run", or "disable" (ignores water balls)
    int walk_counter = 10;                   // physics steps to the next wander choice
    int blink_state = 0;
    int blink_count = 0;
    float tail_x_target = 0.0f, tail_x_current = 0.0f;
    float tail_z_target = 0.0f, tail_z_current = 0.0f;
    std::vector<engine::ref<engine::object>> wp_array;
    engine::ref<engine::object> sq_spawn;   // its spawner, the parent
    engine::ref<engine::object> sq_escape;  // the spawner's escape point

    void on_start() override;
    void on_fixed_update() override;
    void on_late_update() override;
    void on_collision_enter(const engine::collision& c) override;

    // Destinations: around the spawner, a waypoint after the first, or away from the player.
    void f_random_pos();
    void f_wp_pos();
    void f_run_pos();
    engine::routine f_check_player();
    void f_hit();

private:
    void f_go_near(const engine::vec3& aim);

    sq_look::tail_bones tail_bones;
    engine::ref<engine::nav_agent> navmesh_comp;
    engine::ref<engine::animator> animator_comp;
    engine::ref<engine::object> obj_player;
};

}  // namespace game
