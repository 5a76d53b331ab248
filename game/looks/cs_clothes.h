#pragma once
// A character's worn and held items. A placeholder until that work lands: it notes the
// calls and the item put in the hand.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_clothes : public engine::component {
public:
    void f_clothes_update() { call_log::note("cs_clothes.f_clothes_update"); }
    void f_restore_hold() { call_log::note("cs_clothes.f_restore_hold"); }
    void f_change_hold(const std::string& item) {
        call_log::note("cs_clothes.f_change_hold");
        held = item;
    }
    std::string held = "0";

    // Travel, nights and endings
    void f_hide_tail() { call_log::note("cs_clothes.f_hide_tail"); }
    void f_hide_hat() { call_log::note("cs_clothes.f_hide_hat"); }

    // Panel buttons
    engine::ref<engine::object> obj_hold;  // the held item's object, empty with the hand empty

    // Avatar body and locomotion
    void f_initialize() { call_log::note("cs_clothes.f_initialize"); }

    // Companion postures, seats and sleep
    void f_restore_hat() { call_log::note("cs_clothes.f_restore_hat"); }
    void f_restore_tail() { call_log::note("cs_clothes.f_restore_tail"); }
};

}  // namespace game
