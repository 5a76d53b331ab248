#pragma once
// A cafe table's order screen. A placeholder until the cafe work lands: the dish ordered.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/call_log.h"

namespace game {

class cs_screen : public engine::component {
public:
    std::string order_id = "0";                // the dish ordered here, "0" none
    engine::ref<engine::object> customer_ref;  // who ordered
    void f_order_complete() { call_log::note("cs_screen.f_order_complete"); }
    void f_order_pre(const std::string& id) {
        call_log::note("cs_screen.f_order_pre");
        order_id = id;
    }
};

}  // namespace game
