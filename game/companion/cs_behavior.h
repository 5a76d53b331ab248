#pragma once
// The companion's director, beside `cs_chara` on "obj_chara". On a slow tick (the 60th physics
// step, then every 21st) it reads `cs_chara::behavior` and decides where she goes: after the
// player over the navigation mesh, to the seat beside the player's, to a spot another part of
// the game named in `cs_main::walk_spot`, home to her table, desk or bed, through the water, to
// the tennis ball, beside the player for a selfie. Between ticks it only steers her swimming
// and keeps her facing the tennis net.
#include "engine/core/math.h"
#include "engine/nav/nav_types.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class nav_agent;
class object;
class rigidbody;
}  // namespace engine

namespace game {

class cs_chara;

class cs_behavior : public engine::component {
public:
    engine::ref<engine::object> obj_player;
    float player_dist = 5.0f;        // to the player at the last following tick
    float follow_dist = 5.0f;        // she follows beyond this
    engine::vec3 swim_target{0.0f};  // zero is none
    engine::ref<engine::object> tennis_net;
    engine::ref<engine::object> tennis_ball;
    int action_counter = 60;  // physics steps to the next tick
    engine::ref<engine::nav_agent> navmesh_comp;
    engine::nav_hit hit;

    void on_start() override;
    void on_fixed_update() override;

    // Back onto the mesh (the nearest of four samples, else the player's position), agent on.
    void f_navmesh_enable();
    void f_navmesh_enable_delay();
    engine::routine f_navmesh_en_delay();
    void f_swim_rand() { swim_target = engine::vec3(0.0f); }
    void f_tennis_check();
    // Home: her table when she wished for a dish, else her bed, desk, chair or table by the hour.
    void f_check_apartment();

    // The decision of one tick; public so the tick's cadence and its decisions test apart.
    void f_tick();

private:
    cs_chara* chara() const;
    engine::nav_agent* agent();
    engine::rigidbody* body() const;
    engine::object* player();
    bool agent_on();
    void agent_off();
    // A mesh point within `radius` of `at`; false (and `hit` a miss) when there is none.
    bool sample(const engine::vec3& at, float radius);
    // Agent on, then a course to `to` at `speed` stopping `stop` short of it.
    void go(const engine::vec3& to, float speed, float stop);

    void f_follow();
    void f_mirror_seat();
    void f_selfie();
    void f_walk_to_bench();
    engine::vec3 bench_goal(engine::object& bench, engine::object* cspot) const;
    void f_other();
    void f_beach_up();
    void f_walk_to_spot();
    void f_arrive_at_spot(engine::object& spot);
    void f_swing_step();
    void f_swim();
    void f_swim_up_step();
    void f_steer();
};

}  // namespace game
