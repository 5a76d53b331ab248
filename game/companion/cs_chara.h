#pragma once
// The girlfriend companion. Her posture machine lives here: finding a free seat near her,
// sitting down on each kind of seat and getting up, sitting on the ground, the bed at night,
// the Ferris-wheel gondola, rides, and the counted walk-to that carries her into place and
// moves her posture on when she arrives. Her life loop (needs, moods, icons, set-up) and her
// head and eye look come with their own work; their hooks here are placeholders.
#include <array>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/physics/layers.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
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
    static inline int sit_state = posture::standing;
    static inline std::string behavior = "follow";
    static inline std::string mood = "std";
    static void reset_statics();

    // Begins an idle pose: "free", "head" or "sleep".
    void f_idle_begin(const std::string& kind) { idle_kind = kind; }
    std::string idle_kind;  // the idle last begun, empty for none

    // Life cycle, stat effects and interface states
    int target_pos_counter = 0;  // walk-to steps left; above 0 she is busy
    // Out of the gondola to the wheel's exit nearer the player.
    void f_fw_end();

    // Travel, nights and endings
    float shoes_offset = 0.0f;                // 0..0.015, what her soles add
    engine::ref<engine::object> obj_h_dummy;  // head marker; off while she sleeps
    // The night skip: straight into the bed, asleep (nothing while she walks or is in bed).
    void f_instant_sleep(engine::ref<engine::object> bed);
    void f_initialize_reset() { call_log::note("cs_chara.f_initialize_reset"); }
    void f_enable_kinematic();
    void f_disable_kinematic();
    // Raises her capsule and navigation base for shoes and seats, a step per call.
    void f_fix_height(bool instant);

    // Action button and interaction spots
    void f_ground_down();
    // Puts her on the spot, free and following again (the ending postures stay).
    void f_spot_warp(engine::ref<engine::object> spot);

    // Date talk and ending confession
    engine::vec3 walk_target{0.0f};  // the last walk-to point
    void f_walkto_spot(const engine::vec3& pos, const engine::quat& rot);
    void f_hand() { call_log::note("cs_chara.f_hand"); }

    // Companion postures, seats and sleep
    // The seats she follows the player onto, and those two can share.
    static inline std::array<std::string, 11> sit_array{
        "trigger_swimring2", "trigger_dolphin", "trigger_bicycle", "trigger_swing",
        "trigger_saw",       "trigger_rc",      "trigger_bench",   "trigger_fw",
        "trigger_2desk",     "trigger_table",   "trigger_2table"};
    static inline std::array<std::string, 9> sit_ignore_array{
        "trigger_swimring2", "trigger_dolphin", "trigger_bicycle", "trigger_rc",    "trigger_bench",
        "trigger_fw",        "trigger_2desk",   "trigger_table",   "trigger_2table"};

    using clip_ptr = std::shared_ptr<const engine::audio_clip>;
    engine::ref<engine::object> obj_player;
    engine::layer_mask player_mask = engine::all_layers_but({8, 11, 14, 15});  // ground rays
    engine::ref<engine::object> target_bench;  // the seat she sits on or heads for
    engine::vec3 target_pos{0.0f};             // walk-to target; zero is none
    engine::quat target_rot{0.0f, 0.0f, 0.0f, 0.0f};
    float scale_offset = 0.0f;                    // 0..bscale/2, how far a seat lowers her
    float bscale = 0.0f;                          // body size from her looks
    float caps_center = 0.8f;                     // capsule centre before the offsets
    float lerp_time = 0.0f;                       // the close-range tween's growing factor
    bool swing_stop = false;                      // she wants off a ride that is still swinging
    float sea_level = 0.0f;                       // water over her feet
    int rb_lock_counter = 60;                     // steps to her next ground check
    engine::ref<engine::audio_source> audio_src;  // her one-shots
    clip_ptr sfx_impact;

    void on_enable() override;
    void on_update() override;
    void on_fixed_update() override;

    void f_sit();  // sit down near her, or get up: a toggle
    engine::object* f_check_bench(bool occupied);
    engine::object* f_check_occupied(engine::object* bench_detect);
    void f_bench_down();
    void f_bench_up();
    void f_ground_up();
    void f_walkto_sit(const engine::vec3& pos, const engine::quat& rot);
    engine::routine f_target_pos(engine::vec3 new_pos, float delay, int new_sit_state);
    engine::routine f_restore_sleep();
    void f_swing();
    void f_bench_move(float dist);
    void f_catch();
    engine::routine f_start_pc();
    void f_fw_warp();
    void f_rb_reset();
    // The walk-to tween and, when its count runs out, the arrival; once per physics step.
    void f_walkto_step();
    void f_arrival();

    // Hooks of her swimming and her director's work, still placeholders.
    void f_swim_up() { call_log::note("cs_chara.f_swim_up"); }

    // Camera modes and framing
    engine::ref<engine::object> head_bone;  // her head, for the height of her framing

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
    void sleep_look(bool asleep);  // head marker, projector, hat, tail and hand for the bed
    engine::vec3 placement(const engine::object& seat) const;  // float and bicycle rows
    engine::vec3 rise_from_float(const engine::object& seat, bool bicycle);
};

}  // namespace game
