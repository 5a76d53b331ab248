#pragma once
// The girlfriend companion. So far only her shared statics and the idle the message box
// starts when she speaks with an expression; the companion's own work comes later.
#include <string>

#include "game/core/call_log.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace game {

class cs_chara : public engine::component {
public:
    static inline int sit_state = 0;
    static inline std::string behavior = "follow";
    static inline std::string mood = "std";
    static void reset_statics();

    // Begins an idle pose: "free", "head" or "sleep".
    void f_idle_begin(const std::string& kind) { idle_kind = kind; }
    std::string idle_kind;  // the idle last begun, empty for none

    // Life cycle, stat effects and interface states
    int target_pos_counter = 0;  // walk-to steps left
    void f_fw_end() { call_log::note("cs_chara.f_fw_end"); }

    // Travel, nights and endings
    float shoes_offset = 0.0f;
    engine::ref<engine::object> obj_h_dummy;  // head marker
    void f_instant_sleep(engine::ref<engine::object> bed) {
        call_log::note("cs_chara.f_instant_sleep");
        (void)bed;
        sit_state = 58;
    }
    void f_initialize_reset() { call_log::note("cs_chara.f_initialize_reset"); }
    void f_enable_kinematic() { call_log::note("cs_chara.f_enable_kinematic"); }
    void f_disable_kinematic() { call_log::note("cs_chara.f_disable_kinematic"); }
    void f_fix_height(bool instant) { (void)instant; call_log::note("cs_chara.f_fix_height"); }

    // Action button and interaction spots
    void f_ground_down() {
        call_log::note("cs_chara.f_ground_down");
        sit_state = 11;
    }
    void f_spot_warp(engine::ref<engine::object> spot) {
        (void)spot;
        call_log::note("cs_chara.f_spot_warp");
    }

    // Date talk and ending confession
    engine::vec3 walk_target{0.0f};  // the last walk-to point
    void f_walkto_spot(const engine::vec3& pos, const engine::quat& rot) {
        (void)rot;
        walk_target = pos;
        call_log::note("cs_chara.f_walkto_spot");
    }
    void f_hand() { call_log::note("cs_chara.f_hand"); }

    // Camera modes and framing
    engine::ref<engine::object> head_bone;  // her head, for the height of her framing
};

}  // namespace game
