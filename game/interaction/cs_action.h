#pragma once
// An interaction spot on a trigger object: what the place is (action), the item to pick up,
// the message key, the stamina cost and the owner object. The action button reads it.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_action : public engine::component {
public:
    std::string action;
    std::string obtain = "0";
    std::string message;
    int stamina = 0;
    engine::ref<engine::object> parent_obj;

    void f_activate() { call_log::note("cs_action.f_activate"); }
    void f_deactivate() { call_log::note("cs_action.f_deactivate"); }
    void f_destroy() { call_log::note("cs_action.f_destroy"); }
};

}  // namespace game
