#pragma once
// A townsperson: visitors, classmates, teachers, patrols, cafe guests and the extras placed
// seated or asleep in the scenes. It holds its clothes, its role (`behavior`), what it is doing
// (`sub_behavior`, which also keeps its routines out of each other's way) and its posture, and
// walks an ordered list of waypoints on the nav mesh. The agent and its drivers live in
// cs_npc.cpp, seats and the look in cs_npc_seat.cpp, what happens at each waypoint in
// cs_npc_waypoint.cpp, patrols and arrests in cs_npc_patrol.cpp, cafe customers and the
// waitress in cs_npc_cafe.cpp.
#include <array>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/resource/resource_fields.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/kept_lookup.h"
#include "game/avatar/posture.h"

namespace engine {
class renderer;
}

namespace game {

class cs_walk;

class cs_npc : public engine::component {
public:
    using obj_ref = engine::ref<engine::object>;

    // Record, role and route
    std::array<std::string, 12> clothes_array{"11008", "10007", "0",     "72006", "80001", "60002",
                                              "0",     "0",     "90009", "0",     "0",     "0"};
    int start_wp = 0;   // first waypoint of a classmate
    int npc_wp_id = 0;  // a guest's first waypoint; a classmate's own desk waypoint
    std::string npc_name = "noname";
    std::string behavior = "disable";
    std::string sub_behavior = "wait";
    std::string sub_behavior_rem = "wait";
    float sight_dist = 5.0f;  // metres; 0 or less never looks at the player
    obj_ref obj_wp;
    std::vector<obj_ref> wp_array;
    int next_wp = 0;
    int nav_counter = 0;            // frames, 0..30, of the stuck test
    float nav_remember = 0.0f;      // metres, rounded to 0.01
    engine::vec3 target_pos{0.0f};  // seat slide target; zero is none
    engine::quat target_rot = engine::identity_quat();
    float lerp_time = 0.0f;
    obj_ref bench_spot;
    engine::ref<engine::nav_agent> navmesh_comp;
    bool has_hold = false;  // a book, phone or pencil in hand: the head tilts down
    obj_ref obj_player, obj_player_dummy;
    obj_ref head_bone, chest_bone, mesh_body;
    obj_ref obj_h_dummy;  // head marker carrying the talk spot
    obj_ref obj_look_target;
    int look_target_lock = 0;
    obj_ref obj_obstacle;
    engine::vec3 head_rot_current{0.0f}, head_rot_target{0.0f};    // degrees
    engine::vec3 chest_rot_current{0.0f}, chest_rot_target{0.0f};  // degrees
    int idle_state = 0;     // 0 none, 1 idle pose, 2 eating or hand pose
    int idle_counter = 90;  // physics steps
    float tmp_e_target = 0.0f;
    float tmp_e_additional = 0.0f;  // degrees of yaw to the look target
    engine::vec2 tmp_e_current{0.0f}, eye_target{0.0f};
    engine::vec2 eye_saccade_target{0.0f}, eye_saccade_current{0.0f};
    std::vector<std::shared_ptr<engine::material>> body_materials;
    engine::vec3 navmesh_dest{0.0f};
    std::string serve_food = "0";
    engine::vec3 serve_bench_pos{0.0f};
    engine::quat serve_bench_rot = engine::identity_quat();
    std::string request_food = "0";
    int sit_state = posture::standing;
    float shoes_offset = 0.0f;  // metres the shoes add under the feet
    float scale_offset = 0.0f;  // metres a seat lowers the body
    engine::ref<engine::audio_source> audio_fsteps, audio_src;
    engine::ref<engine::rigidbody> rb_comp;
    engine::ref<engine::animator> animator_comp;  // unset until initialised
    float bscale = 0.0f;
    engine::nav_hit hit;
    float rem_y = 0.0f;
    int ico_spawn_counter = 0;
    engine::template_ref pf_ico_alert;
    bool navmesh_activate = true;

    void on_enable() override;
    void on_start() override;
    void on_update() override;
    void on_fixed_update() override;
    void on_late_update() override;
    void on_collision_enter(const engine::collision& c) override;

    // Set-up, body and navigation
    void f_initialize();
    void f_enable_kinematic();
    void f_disable_kinematic();
    void f_navmesh_enable();
    void f_visitor_nextwp(bool run);
    void f_assignwp(obj_ref new_wp);
    void f_returnwp(int delay) { start_routine(f_returnwp_run(static_cast<float>(delay))); }
    bool f_check_hold();
    static void f_array_shuffle(std::vector<obj_ref>& array);
    void f_ico_spawn(const std::string& kind);

    // Talks and the hand-over to the companion
    void f_npc_disable();
    void f_npc_restore() { start_routine(f_npc_restore_run()); }
    void f_npc_chara();

    // Seats, postures and the look
    obj_ref f_check_bench();
    void f_bench_down() { start_routine(f_bench_down_run()); }
    void f_bench_up() { start_routine(f_bench_up_run()); }
    engine::routine f_target_pos(engine::vec3 new_pos, float delay, int new_sit_state);
    void f_bench_simple();
    void f_deck_simple();
    void f_desk_simple();
    void f_swimring_simple();
    void f_fix_height();
    void f_idle_begin(const std::string& dir);
    void f_idle_stop();
    engine::routine f_idle_stop_delay(float delay);
    engine::routine f_saccade();

    // Waypoint activities
    void f_visitor_stopwp() { start_routine(f_visitor_stopwp_run()); }
    void f_hand();
    void f_hand_eat();
    engine::routine f_food_sfx(std::string tmp_food_category);

    // Patrol, chase and arrest
    void f_patrol_stopwp();
    engine::routine f_patrol_start(float delay);
    void f_patrol_nextwp();
    void f_check_chase();
    void f_chase_begin();
    void f_arrest() { start_routine(f_arrest_run()); }
    void f_penalty() { start_routine(f_penalty_run()); }
    void f_hit();

    // Cafe customers and the waitress
    obj_ref serve_seat;  // the seat the waitress serves
    void f_customer_stopwp() { start_routine(f_customer_stopwp_run()); }
    void f_cafe_order() { start_routine(f_cafe_order_run()); }
    void f_serve_start(const std::string& id, engine::object& seat);
    void f_serve_food() { start_routine(f_serve_food_run()); }
    void f_serve_return();
    void f_serve_stop();

private:
    // Drivers and navigation
    void f_role_setup();
    void f_footsteps();
    void f_height_watch();
    void f_walk_step();
    void f_rotate_step();
    void f_move_step();
    void f_idle_schedule();
    bool f_eat_bite();
    void f_stop_here();
    void f_stand_still();
    engine::routine f_check_player();
    void f_school_clock();
    engine::routine f_returnwp_run(float delay);
    engine::routine f_open_door();
    engine::routine f_npc_restore_run();
    void f_story_girl();
    void f_find_parts();
    void f_obstacle(bool on);
    void f_obstacle_carve(bool on, bool carve);

    // Seats and the look
    engine::routine f_bench_down_run();
    engine::routine f_bench_up_run();
    void f_look_head();
    void f_turn_to_player();
    void f_eyes();

    // Waypoints
    engine::routine f_visitor_stopwp_run();
    void f_advance(bool run);
    engine::routine f_take_photo();
    engine::routine f_npc_shop(std::string wp_name);
    engine::routine f_npc_clothes(std::string wp_name);
    void f_npc_study();

    // Patrol
    void f_chase_setup();
    void f_chase_step();
    engine::routine f_arrest_run();
    engine::routine f_penalty_run();
    void f_place_player(engine::vec3 at, engine::quat facing);
    void f_place_companion(engine::vec3 at, engine::quat facing);

    // Cafe
    engine::routine f_customer_stopwp_run();
    engine::routine f_cafe_order_run();
    void f_customer_eat();
    void f_customer_left();
    void f_waitress_step();
    engine::routine f_serve_food_run();

    void play(const std::string& state, int layer);
    void cross_fade(const std::string& state, float seconds, int layer);
    void sound(const std::string& id);
    void set_talk_key(const std::string& key);
    void set_emotion(const std::string& id, bool as_default);
    engine::object* here_wp() const;
    bool hand_empty() const;

    bool initialised_ = false;
    engine::kept_lookup<engine::renderer> eyes_mesh_lookup_;
    engine::kept_lookup<cs_walk> walk_lookup_;
};

}  // namespace game
