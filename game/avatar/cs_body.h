#pragma once
// The player's avatar: a capsule rigid body moved by forces and torques from the stick, in
// one of four ways (race drive, turn-and-walk, camera-relative, tool strafing), held upright and
// still by its own physics step. It scans for the interaction spot in reach, shapes its capsule
// for shoes and seats, animates and sounds its steps, and walks itself into the postures of the
// ground, the crawl and the bed, onto seats and rides; it swims, uses its hand tools, eats,
// opens doors and looks about with head and eyes.
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/resource/resource_fields.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "game/avatar/body_common.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"

namespace engine {
class collider;
class particle_system;
}  // namespace engine

namespace game {

class cs_sfx;

class cs_body : public engine::component {
public:
    using clip_ptr = std::shared_ptr<const engine::audio_clip>;

    // Shared state, reset with every new game.
    static inline int sit_state = posture::standing;
    static inline int wgun = 0;             // tool code: -1 filling, 0 none, 1 lowered, 2..5 a tool
    static inline float kiss_angle = 0.0f;  // the kiss lean the posing bends the characters by
    static inline float kiss_angle_target = 0.0f;
    static inline float kissp_angle = 0.0f;  // the second lean, a swing between 0 and 8
    static inline float kissp_angle_target = 0.0f;
    static void reset_statics();

    // Set-up, the frame and the body's modes (cs_body.cpp).
    engine::ref<engine::object> head_bone;  // the head, for the portrait camera
    engine::ref<engine::object> chest_bone;
    engine::template_ref pf_ico_alert;  // template of the floating icons
    engine::ref<engine::object> pf_ground_splash;
    engine::vec3 head_rot_current{0.0f}, head_rot_target{0.0f};
    engine::vec3 chest_rot_current{0.0f}, chest_rot_target{0.0f};
    std::shared_ptr<const engine::animator_controller> anim_ctrl;   // default
    std::shared_ptr<const engine::animator_controller> anim_ctrl1;  // tool in hand
    int idle_state = 0;
    int idle_counter = 90;
    float tmp_e_target = 0.0f, tmp_e_additional = 0.0f;
    engine::vec2 tmp_e_current{0.0f}, eye_target{0.0f};
    engine::vec2 eye_saccade_target{0.0f}, eye_saccade_current{0.0f};
    std::vector<std::shared_ptr<engine::material>> body_materials;
    engine::ref<engine::animator> animator_comp;  // empty until set-up has run
    engine::ref<engine::rigidbody> rb_comp;
    float bscale = 0.0f;  // body size; every force and torque is divided by it plus 1
    engine::ref<engine::audio_source> audio_src;  // one-shots of the avatar
    clip_ptr sfx_bite, sfx_sip, sfx_impact, sfx_splash, sfx_fsteps, sfx_fsteps1, sfx_fsteps2,
        sfx_swim, sfx_swim1;
    int sfx_cooldown = 0;
    int ps_cooldown = 0;
    int action_cooldown = 0;

    void on_enable() override;
    void on_update() override;
    void on_fixed_update() override;
    // Set-up; runs once, when enabled or on the first frame.
    void f_initialize();
    // Seats, rides and beds hold the body kinematic; getting up frees it again.
    void f_enable_kinematic();
    void f_disable_kinematic();
    void f_capsule_reset();
    // Off the bicycle, out of the ride, back on the ground as a free body.
    void f_rb_reset();
    // A race tap: holds the drive for nine steps and adds to it.
    void f_run();
    engine::routine f_sfx_cooldown();
    engine::routine f_ps_cooldown(float delay);

    // Locomotion: the stick and the physics step's sections, in their order (cs_body_move.cpp).
    int run_wake = 0;          // race: steps before run_force starts to fall
    int rb_lock_counter = 60;  // standing still: steps to the next ground test
    float run_force = 0.0f;    // race drive, 0..3
    float run_speed = 2.5f;    // factor of the walking forces, from the last frame with input
    float key_forward = 0.0f;  // stick axes of the last frame, dead zone applied
    float key_rotate = 0.0f;
    float torque_speed = 50.0f;
    engine::layer_mask player_mask = body_common::ground_mask();  // own ground rays
    float sea_level = 0.0f;  // how deep the avatar stands in water

    void f_read_stick();
    float f_run_speed() const;  // from the stored stick, the run button and the posture
    void f_gravity_assist();
    void f_upright_lock();
    bool f_can_move() const;
    void f_movement(bool can_move);
    void f_angular_damping();
    void f_standing_lock();

    // The body's shape: capsule height, the bicycle pose, the kiss leans (cs_body_shape.cpp).
    float scale_offset = 0.0f;  // capsule lowering on seats, 0..bscale/2
    float shoes_offset = 0.0f;  // height the shoes add under the feet
    float caps_center = 0.8f;   // capsule centre height before the offsets
    float kissp_lerp_time = 0.0f;

    // Lowers the capsule for shoe soles and seats, a step per call (instant: the shoe offset
    // snaps to its end value).
    void f_fix_height(bool instant);
    void f_bicycle_pose();
    void f_kiss_lean(float dt);

    // Interaction-spot scan: each physics step stores the spot in reach in
    // cs_main::action_trigger and gives the head something to look at (cs_body_scan.cpp).
    engine::ref<engine::object> obj_h_dummy;  // head marker; facing is measured from it
    engine::ref<engine::object> obj_look_target;
    int look_target_lock = 0;

    void f_action_scan();
    // Whether the spot lies strictly within 50 degrees either side of the avatar's heading.
    bool f_facing(const engine::object& spot) const;

    // How the motion looks and sounds: walk state, triggers, footsteps (cs_body_walk.cpp).
    std::string walk_state = "idle";                 // "idle", "walk", "run" or "rotate"
    engine::ref<engine::audio_source> audio_fsteps;  // the footstep loop

    void f_walk_animation();  // walk state and animation triggers
    void f_step_sounds();     // footstep loop and stroke sounds
    void f_sea_reset();       // out of water, the depth is 0 again

    // The sit button, the seats and the rides (cs_body_seat.cpp, cs_body_ride.cpp).
    engine::ref<engine::object> target_bench;  // the seat, bed or water exit being used

    void f_sit();
    // The last seat in reach; with `occupied`, none when that seat is taken.
    engine::object* f_check_bench(bool occupied);
    engine::object* f_check_occupied(engine::object* bench_detect);  // none when taken
    void f_bench_down();
    void f_bench_up();
    void f_seat_arrive();           // a walk-to onto or off a seat has arrived
    void f_seat_reaim();            // a moving seat re-aims the walk-to before each move
    void f_ride_settle();           // a tilted ride eases level before its rider gets off
    void f_horse();                 // the ride button on the rocking horse
    void f_swing();                 // the ride button on the swing
    void f_fw_end();                // out of the Ferris-wheel cabin at the wheel's exit
    void f_bench_move(float dist);  // slides along the seat, to the right for a positive dist

    // Walk-tos, the bed, the ground, the crawl and the catch (cs_body_walkto.cpp). A walk-to
    // moves the avatar toward target_pos over target_pos_counter physics steps and then
    // advances the posture; a zero target makes it a plain timer.
    engine::vec3 target_pos{0.0f};  // walk-to target; zero is none
    engine::quat target_rot{0.0f, 0.0f, 0.0f, 0.0f};
    int target_pos_counter = 0;  // walk-to steps left
    float lerp_time = 0.0f;

    void f_walkto_step();  // walk-to tween and arrival
    // Walks to the spot's ground point (at the avatar's own height) and turns to `rot`.
    void f_walkto_spot(const engine::vec3& pos, const engine::quat& rot);
    void f_walkto_sit(const engine::vec3& pos, const engine::quat& rot);  // then sits down
    // Waits, then walks to `new_pos` in the given posture; the caller starts it.
    engine::routine f_target_pos(engine::vec3 new_pos, float delay, int new_sit_state);
    void f_begin_sleep();  // into the bed "trigger_bed", from free standing only
    // Out of bed: the pillow in bed goes at once, the step forward follows 2.5 s later.
    engine::routine f_restore_sleep(engine::ref<engine::object> bed);
    // The bed's part of getting up, after the seat's common steps: the rise in place, then
    // f_restore_sleep.
    void f_bed_up(engine::ref<engine::object> bed);
    void f_ground_down();
    void f_ground_up();
    void f_crawl_start();  // stick input while sitting on the ground
    void f_crawl_down();
    void f_crawl_up();  // refused with "poslock" under anything within reach of the head
    void f_catch();     // the short crouch of a pickup at crouching height

private:
    void f_sit_on(engine::object& seat);  // the sit button's checks of a seat in reach
    bool f_ground_test();                 // flat and free enough to sit on the ground
    engine::vec3 f_seat_target(const engine::object& seat) const;
    void f_sit_kind(engine::object& seat, engine::object* spot);
    void f_ride_arrive(engine::object& seat);
    bool f_ride_holds(engine::object& seat);
    void f_up_kind(engine::object& seat);
    void f_float_off(engine::object& seat);
    engine::vec3 f_room_beside(std::initializer_list<engine::vec3> offsets,
                               engine::layer_mask mask);
    engine::rigidbody* ride_body();          // the moving part of the ride the avatar sits on
    void f_walkto_arrive();                  // the posture a finished walk-to moves on to
    void f_play0(const std::string& state);  // a state of animator layer 0, when it has one
    void f_impact_sound();
    void f_capsule_lie(bool lying);             // along the forward axis while crawling
    void f_projector(bool on);                  // the blob shadow under the avatar
    std::vector<engine::collider*> scan_hits_;  // reused by every scan
    // The game camera, searched for again only once the one found reads empty: the scan asks
    // for it every physics step.
    cs_camera* game_camera();
    engine::ref<cs_camera> game_camera_;
    // Set-up has run for this object; a copy sets itself up again.
    struct once_flag {
        bool done = false;
        once_flag() = default;
        once_flag(const once_flag&) {}
        once_flag& operator=(const once_flag&) { return *this; }
    };
    once_flag set_up_;

public:
    // Swimming: the water volumes' handlers, going under, coming out and climbing out at an
    // exit spot, and the splashes (cs_body_swim.cpp).
    void on_trigger_enter(engine::collider& other) override;
    void on_trigger_stay(engine::collider& other) override;
    void f_swim_down();
    engine::routine f_swim_cancel();
    void f_swim_up_pre();  // leaves by the exit spot in target_bench
    void f_swim_up();
    engine::routine f_swim_up_after(engine::vec3 stand);
    void f_splashes();  // splashes and ripples, each physics step

    // Hand tools (cs_body_tools.cpp).
    engine::routine f_action_cooldown(float delay);
    void f_wgun_switch();
    void f_wgun_activate();
    void f_wgun_reset();
    void f_wgun_use();
    engine::routine f_tennis_use();
    engine::routine f_broom_use();
    engine::routine f_wcan_use();
    void f_wgun_charge();
    engine::routine f_wgun_charge_loop();

    // Head and eye look, idle looks, icons and hunger (cs_body_look.cpp).
    int ico_spawn_counter = 0;

    void on_late_update() override;
    engine::routine f_saccade();
    void f_idle_begin(const std::string& kind);  // "sleep", "head" or anything else
    void f_idle_stop();
    engine::routine f_idle_stop_delay(float delay);
    void f_ico_spawn(const std::string& kind);
    engine::routine f_ico_alert(std::string value);  // the eaten item's value
    void f_food_decrease();

    // The eating tick, hand gestures, doors and the pillow's return (cs_body_hand.cpp).
    void f_idle_tick();  // each physics step, before the scan
    void f_hand();
    void f_hand_eat();
    void f_hand_write();
    void f_ball_use();
    void f_door_open(engine::ref<engine::object> action_trigger);
    void f_pillow_restore();

private:
    body_common::bone_turn head_turn_, chest_turn_;
    void f_head_look();
    void f_eyes(float dt);
    void f_swim_check();
    void f_idle_restart();
    void f_table_bite();
    bool f_hand_bite();
    void f_ring_splashes(engine::particle_system* ripples);
    void f_water_ball(float impulse);
    engine::object* held_object();
    std::string held_name();
    void f_tool_sound(const clip_ptr cs_sfx::*clip);
    void f_play_on(const std::string& state, int layer, float fade = 0.0f);
};

}  // namespace game
