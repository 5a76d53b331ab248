#pragma once
// The player's avatar as a physics body. So far the statics other components share (the
// posture code and the hand-tool code) and, of its physics step, the scan for the interaction
// spot within reach.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "game/core/call_log.h"
#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace engine {
class collider;
}

namespace game {

class cs_body : public engine::component {
public:
    static inline int sit_state = 0;  // posture code
    static inline int wgun = 0;       // tool code: -1 filling, 0 none, 1 lowered, 2..5 a tool
    static void reset_statics();

    // Interaction-spot scan: each physics step stores the spot in reach in
    // cs_main::action_trigger and gives the head something to look at.
    engine::ref<engine::object> obj_h_dummy;  // head marker; facing is measured from it
    engine::ref<engine::object> obj_look_target;
    int look_target_lock = 0;
    void on_fixed_update() override;
    void f_action_scan();
    // Whether the spot lies strictly within 50 degrees either side of the avatar's heading.
    bool f_facing(const engine::object& spot) const;

    // Life cycle, stat effects and interface states
    int target_pos_counter = 0;  // walk-to steps left
    bool bench_in_reach = false; // what the seat probe answers until seats exist
    bool f_check_bench() { call_log::note("cs_body.f_check_bench"); return bench_in_reach; }
    void f_wgun_switch() { call_log::note("cs_body.f_wgun_switch"); }
    void f_sit() { call_log::note("cs_body.f_sit"); }
    void f_hand() { call_log::note("cs_body.f_hand"); }
    void f_bench_down() { call_log::note("cs_body.f_bench_down"); }
    void f_fw_end() { call_log::note("cs_body.f_fw_end"); }

    // Travel, nights and endings
    engine::ref<engine::object> head_bone;  // the head, for the portrait camera
    void f_begin_sleep() { call_log::note("cs_body.f_begin_sleep"); }
    void f_fix_height(bool instant) { call_log::note(instant ? "cs_body.f_fix_height(true)" : "cs_body.f_fix_height"); }

    // Title and creation
    float shoes_offset = 0.0f;  // height the shoes add under the feet
    std::string idle_kind;      // the idle look last begun
    void f_idle_begin(const std::string& kind) { call_log::note("cs_body.f_idle_begin"); idle_kind = kind; }

    // Action button and interaction spots
    engine::ref<engine::object> target_bench;     // the water exit f_swim_up_pre leaves by
    engine::ref<engine::audio_source> audio_src;  // one-shots of the avatar
    engine::vec3 walk_target{0.0f};               // the last walk-to point
    void f_swim_up_pre() { call_log::note("cs_body.f_swim_up_pre"); }
    void f_wgun_charge() { call_log::note("cs_body.f_wgun_charge"); }
    void f_door_open(engine::ref<engine::object> door) {
        (void)door;
        call_log::note("cs_body.f_door_open");
    }
    void f_walkto_spot(const engine::vec3& pos, const engine::quat& rot) {
        (void)rot;
        walk_target = pos;
        call_log::note("cs_body.f_walkto_spot");
    }

    // Girlfriend actions, kiss entry and event helpers
    float sea_level = 0.0f;  // how deep the avatar stands in water

    // Camera set-up and per-frame control
    void f_wgun_use() { call_log::note("cs_body.f_wgun_use"); }
    engine::routine f_tennis_use() { call_log::note("cs_body.f_tennis_use"); co_return; }
    engine::routine f_broom_use() { call_log::note("cs_body.f_broom_use"); co_return; }
    engine::routine f_wcan_use() { call_log::note("cs_body.f_wcan_use"); co_return; }

private:
    std::vector<engine::collider*> scan_hits_;  // reused by every scan
};

}  // namespace game
