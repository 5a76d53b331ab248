#pragma once
// The girlfriend companion on "obj_chara". Her posture machine: finding a free seat near her,
// sitting down on each kind of seat and getting up, sitting on the ground, the bed at night,
// the Ferris-wheel gondola, rides, and the counted walk-to that carries her into place. Her life
// loop: needs, meals, held food, moods, the kiss window and icons. Her body in the world:
// grounding, turning to look, doors, footsteps. Her director `cs_behavior` decides where she
// goes; she registers herself as the manager's and the camera's `obj_chara` when she starts.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/physics/layers.h"
#include "engine/resource/resource_fields.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/kept_lookup.h"
#include "game/avatar/body_common.h"
#include "game/avatar/posture.h"

namespace engine {
struct collision;
class collider;
class animator;
class nav_agent;
class rigidbody;
class material;
}  // namespace engine

namespace game {

class Buoyancy;
class cs_walk;

class cs_chara : public engine::component {
public:
    using clip_ptr = std::shared_ptr<const engine::audio_clip>;

    // Shared state, reset with every new game.
    static inline int sit_state = posture::standing;
    static inline std::string behavior = "follow";
    static inline std::string mood = "std";
    static void reset_statics();

    // Her body: its two modes, the height fix, the walk-to and its arrival (cs_chara.cpp).
    engine::ref<engine::object> obj_player;
    engine::ref<engine::object> obj_h_dummy;      // head marker; off while she sleeps
    engine::ref<engine::object> head_bone;        // her head, for the height of her framing
    engine::ref<engine::audio_source> audio_src;  // her one-shots
    clip_ptr sfx_impact;
    float bscale = 0.0f;            // body size from her looks
    float shoes_offset = 0.0f;      // 0..0.015, what her soles add
    float scale_offset = 0.0f;      // 0..bscale/2, how far a seat lowers her
    float caps_center = 0.8f;       // capsule centre before the offsets
    float sea_level = 0.0f;         // water over her feet
    int rb_lock_counter = 60;       // steps to her next ground check
    engine::vec3 target_pos{0.0f};  // walk-to target; zero is none
    engine::quat target_rot{0.0f, 0.0f, 0.0f, 0.0f};
    engine::vec3 walk_target{0.0f};  // the last walk-to point
    int target_pos_counter = 0;      // walk-to steps left; above 0 she is busy
    float lerp_time = 0.0f;          // the close-range tween's growing factor

    void on_enable() override;
    void on_update() override;
    void on_fixed_update() override;
    void f_enable_kinematic();
    void f_disable_kinematic();
    // Raises her capsule and navigation base for shoes and seats, a step per call.
    void f_fix_height(bool instant);
    void f_walkto_spot(const engine::vec3& pos, const engine::quat& rot);
    void f_walkto_sit(const engine::vec3& pos, const engine::quat& rot);
    engine::routine f_target_pos(engine::vec3 new_pos, float delay, int new_sit_state);
    // The walk-to tween and, when its count runs out, the arrival; once per physics step.
    void f_walkto_step();
    void f_arrival();

    // Seats and the ground: which seat is near and free, sitting down and getting up
    // (cs_chara_seats.cpp).
    // The seats she follows the player onto, and those two can share.
    static inline std::array<std::string, 11> sit_array{
        "trigger_swimring2", "trigger_dolphin", "trigger_bicycle", "trigger_swing",
        "trigger_saw",       "trigger_rc",      "trigger_bench",   "trigger_fw",
        "trigger_2desk",     "trigger_table",   "trigger_2table"};
    static inline std::array<std::string, 9> sit_ignore_array{
        "trigger_swimring2", "trigger_dolphin", "trigger_bicycle", "trigger_rc",    "trigger_bench",
        "trigger_fw",        "trigger_2desk",   "trigger_table",   "trigger_2table"};
    engine::layer_mask player_mask = body_common::ground_mask();  // ground rays
    engine::ref<engine::object> target_bench;  // the seat she sits on or heads for
    bool swing_stop = false;                   // she wants off a ride that is still swinging

    void f_sit();  // sit down near her, or get up: a toggle
    engine::object* f_check_bench(bool occupied);
    engine::object* f_check_occupied(engine::object* bench_detect);
    void f_bench_down();
    void f_bench_up();
    void f_ground_down();
    void f_ground_up();

    // The bed, rides and spots: the night skip and waking, the swing, sliding along a bench,
    // the crouch, the desk, the gondola and being put on a spot (cs_chara_rides.cpp).
    // The night skip: straight into the bed, asleep (nothing while she walks or is in bed).
    void f_instant_sleep(engine::ref<engine::object> bed);
    engine::routine f_restore_sleep();
    void f_swing();
    void f_bench_move(float dist);
    void f_catch();
    engine::routine f_start_pc();
    void f_fw_warp();
    // Out of the gondola to the wheel's exit nearer the player.
    void f_fw_end();
    // Puts her on the spot, free and following again (the ending postures stay).
    void f_spot_warp(engine::ref<engine::object> spot);
    void f_rb_reset();

private:
    engine::object* player();  // the avatar, looked up again when the scene made it later
    engine::rigidbody* body() const;
    engine::nav_agent* agent() const;
    engine::animator* anim() const;
    // Asked for several times each step, so kept between changes to the scene.
    mutable engine::kept_lookup<engine::rigidbody> body_lookup_;
    mutable engine::kept_lookup<engine::nav_agent> agent_lookup_;
    mutable engine::kept_lookup<cs_walk> walk_lookup_;
    mutable engine::kept_lookup<Buoyancy> buoyancy_lookup_;
    bool dynamic() const;  // a rigid body that is not kinematic
    void play(const std::string& state);
    void cross_fade(const std::string& state, float fraction);
    void impact();
    void agent_off();
    void hand_empty();
    void restore_hold();
    void restore_tail();
    void hide_tail();
    void emotion(const std::string& id);
    void reset_emotion();

    // Steps of the walk-to's arrival.
    void f_seat_reaim();  // a seat that moves under her: the gondola turns, a float drifts
    void f_arrive_at_seat();
    void f_arrive_on_float();

    // Steps of sitting down and getting up.
    bool f_seat_ready(engine::object& seat);  // a ride levelled, a float on the water
    void f_take_seat(engine::object& seat);
    void f_take_ride_seat(engine::object& seat);  // swings, seesaws, the cart, chairs, benches
    void walk_into_seat(const engine::vec3& pos, const engine::quat& rot, int count, int posture);
    void board_float(engine::object& seat);
    bool f_seat_leavable(engine::object& seat);   // no ride still moving under her
    void f_rise_from_desk(engine::object& seat);  // desks, tables and the bed
    void f_rise_from_seat(engine::object& seat);
    void leave_float(engine::object* carrier, float density, bool drag);
    void sleep_look(bool asleep);  // head marker, projector, hat, tail and hand for the bed
    engine::vec3 placement(const engine::object& seat) const;  // float and bicycle rows
    engine::vec3 rise_from_float(const engine::object& seat, bool bicycle);

public:
    // Her set-up and life loop: needs, meals, held food, moods, the kiss window, icons and
    // being hit (cs_chara_life.cpp).
    engine::template_ref pf_ico_alert;  // her 3D icons
    engine::ref<engine::object> chest_bone;
    engine::ref<engine::object> obj_look_target;  // the look-at point near her, or none
    engine::vec3 head_rot_target{0.0f};           // degrees
    engine::vec3 chest_rot_target{0.0f};          // degrees
    int look_target_lock = 0;                     // 1 while a pose keeps her look target
    int mood_counter = 5;                         // physics steps to the next mood step
    int idle_state = 0;                           // 0 none, 1 idle pose, 2 eating or holding
    int idle_counter = 90;                        // physics steps to the next idle tick
    int ico_spawn_counter = 0;                    // 0..25
    int anim_cooldown = 0;                        // 1 while her face may not change
    engine::ref<engine::animator> animator_comp;  // unset until her set-up has run
    engine::ref<engine::rigidbody> rb_comp;
    engine::ref<engine::nav_agent> navmesh_comp;
    clip_ptr sfx_bite, sfx_sip, sfx_splash, sfx_fsteps, sfx_fsteps1, sfx_fsteps2, sfx_swim,
        sfx_swim1;

    void f_initialize();
    // Whether the food document knows the item of a food value.
    static bool food_known(const std::string& value);
    // Binds her looks, body and agent to the partner's record.
    void f_initialize_reset();
    void f_food_decrease();
    void f_hand_eat();
    void f_hand();
    engine::routine f_ico_alert(std::string tmp_food);
    void f_ico_spawn(const std::string& kind);
    void f_hit();
    engine::routine f_anim_cooldown();
    void on_collision_enter(const engine::collision& c) override;

private:
    void f_idle_tick();
    void f_kiss_window();
    void f_mood_step();
    void f_mood_face(const std::string& pose_shape);
    void f_icons();
    void f_eat();
    void f_bite_at_seat();
    void f_bite_from_hand(const std::string& held_name);
    void f_idle_cadence();
    engine::object* held() const;
    bool set_up_ = false;

public:
    // Her body in the world: grounding, the look-at turn, doors, extra gravity, footsteps,
    // splashes, levelling a ride, and the director's racket swing and door pause
    // (cs_chara_body.cpp).
    engine::ref<engine::audio_source> audio_fsteps;  // her looping footsteps
    engine::ref<engine::object> pf_ground_splash;    // her splash emitter, made when first needed
    float action_h_angle = 0.0f;  // degrees from her facing to the last look-at point
    std::string behavior_rem = "follow";
    int sfx_cooldown = 0;
    int ps_cooldown = 0;
    int action_cooldown = 0;

    void f_grounding();
    void f_scan();
    void f_extra_gravity();
    void f_footsteps();
    void f_water_and_splashes();
    void f_level_ride();
    engine::routine f_sfx_cooldown();
    engine::routine f_ps_cooldown(float delay);
    engine::routine f_tennis_use(engine::ref<engine::object> ball, float strength,
                                 engine::vec3 direction);
    engine::routine f_action_cooldown(float delay);
    engine::routine f_wait_door();

private:
    std::vector<engine::collider*> scan_hits_;  // kept between steps: no allocation per step
    const std::string& walk_state() const;
    float cycle_time() const;  // layer 0's normalised time, modulo 1

public:
    // Her attention after animation: the head and chest turned toward what she looks at, the
    // eyes, idle poses and following the pointer on a date (cs_chara_look.cpp).
    engine::vec3 head_rot_current{0.0f};   // degrees, on top of the animated pose
    engine::vec3 chest_rot_current{0.0f};  // degrees
    float tmp_e_target = 0.0f, tmp_e_additional = 0.0f;
    engine::vec2 tmp_e_current{0.0f}, eye_target{0.0f};  // texture units
    engine::vec2 eye_saccade_current{0.0f}, eye_saccade_target{0.0f};
    bool cursor_track = false;  // following the pointer on a date
    float crouch_current = 0.0f;
    std::vector<std::shared_ptr<engine::material>> body_materials;

    void on_late_update() override;
    void f_idle_begin(const std::string& dir);  // "free", "head" or "sleep"
    void f_idle_stop();
    engine::routine f_idle_stop_delay(float delay);
    engine::routine f_saccade();

private:
    body_common::bone_turn head_turn_, chest_turn_;
    bool warned_head_ = false, warned_eyes_ = false;
    void f_look_state(float dt);
    void f_head_look();
    void f_eyes(float dt);

public:
    // Swimming: the water's depth at her feet starts and ends it, and she climbs out at the
    // exit the director chose (cs_chara_swim.cpp).
    void on_trigger_enter(engine::collider& other) override;
    void on_trigger_stay(engine::collider& other) override;
    void f_swim_down();
    engine::routine f_swim_cancel();
    // After animation: a swimmer whose floating body has left the water stands up.
    void f_swim_end_check();
    void f_swim_up_pre();
    void f_swim_up();
    engine::routine f_swim_up_after(engine::vec3 out);

private:
    void keep_ripples_on(float height);
    void splash();  // her splash unless one just sounded
};

}  // namespace game
