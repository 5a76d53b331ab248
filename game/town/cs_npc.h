#pragma once
// A townsperson. So far only what the message box uses: the shown name, the idle started when
// it speaks with an expression, and the hand-over of an invited girl to the companion.
#include <array>
#include <string>

#include "engine/scene/component.h"
#include "game/avatar/posture.h"
#include "game/core/call_log.h"

namespace game {

class cs_npc : public engine::component {
public:
    std::string npc_name = "noname";
    // What a townsperson without a roster marker wears, slot by slot.
    std::array<std::string, 12> clothes_array{"11008", "10007", "0",     "72006", "80001", "60002",
                                              "0",     "0",     "90009", "0",     "0",     "0"};
    int sit_state = posture::standing;

    void f_idle_begin(const std::string& kind) { idle_kind = kind; }
    // She becomes the companion, only when her roster marker is the player's partner.
    void f_npc_chara();

    std::string idle_kind;  // the idle last begun, empty for none
    bool joined = false;    // handed over to the companion

    // Life cycle, stat effects and interface states
    void f_penalty() { call_log::note("cs_npc.f_penalty"); }
    void f_npc_restore() { call_log::note("cs_npc.f_npc_restore"); }

    // Title and creation
    float shoes_offset = 0.0f;  // height the shoes add under the feet
    void f_fix_height() { call_log::note("cs_npc.f_fix_height"); }

    // Action button and interaction spots
    std::string behavior;                    // role: "customer", "patrol" ...
    engine::ref<engine::object> bench_spot;  // her seat, none without
    void f_npc_disable() { call_log::note("cs_npc.f_npc_disable"); }

    // Hand tools
    void f_hit() { call_log::note("cs_npc.f_hit"); }  // a racket or a water ball hit it

    // Camera modes and framing
    engine::ref<engine::object> obj_h_dummy;  // head marker
};

}  // namespace game
