#pragma once
// A shop's item button. A placeholder until the shops land: only what the info box reads.
#include <string>

#include "engine/scene/component.h"

namespace game {

class cs_shop_btn : public engine::component {
public:
    std::string cell_value = "0";
    float info_pos_x = 0.0f, info_pos_y = 0.0f;  // where its info box goes
};

}  // namespace game
