#pragma once
// A shop's item button. A placeholder until the shops land: what the screen and the info box
// set and read.
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_shop_btn : public engine::component {
public:
    std::string cell_value = "0";
    int cell_price = 0;           // yen
    engine::vec2 info_pos{0.0f};  // where its info box goes, canvas units

    // Not built yet
    void f_set_sprite(const std::string&) { call_log::note("cs_shop_btn.f_set_sprite"); }
    void f_simple_btn() { call_log::note("cs_shop_btn.f_simple_btn"); }
};

}  // namespace game
