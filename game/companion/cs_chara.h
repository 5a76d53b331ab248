#pragma once
// The girlfriend companion. Her posture machine lives here: finding a free seat near her,
// sitting down on each kind of seat and getting up, sitting on the ground, the bed at night,
// the Ferris-wheel gondola, rides, and the counted walk-to that carries her into place and
// moves her posture on when she arrives. Her life loop (needs, moods, icons, set-up) and her
// head and eye look come with their own work; their hooks are the stand-ins at the end.
#include <array>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/physics/layers.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "game/avatar/body_common.h"
#include "game/avatar/posture.h"
#include "game/core/call_log.h"

namespace engine {
class animator;
class nav_agent;
class rigidbody;
}  // namespace engine

namespace game {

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
    // Not built yet: her life loop, her swimming and her director's work.
    std::string idle_kind;  // the idle last begun, empty for none
    // Begins an idle pose: "free", "head" or "sleep".
    void f_idle_begin(const std::string& kind) { idle_kind = kind; }
    void f_idle_stop() { idle_kind.clear(); }
    void f_initialize_reset() { call_log::note("cs_chara.f_initialize_reset"); }
    void f_hand() { call_log::note("cs_chara.f_hand"); }
    void f_hit() { call_log::note("cs_chara.f_hit"); }  // a racket or a water ball hit her
    void f_swim_up() { call_log::note("cs_chara.f_swim_up"); }
};

}  // namespace game
