#pragma once
// What a shop or capsule machine sells: data on its interaction spot, read by the inventory
// screen when it opens on that spot.
#include <array>
#include <string>

#include "engine/scene/component.h"

namespace game {

class cs_shop : public engine::component {
public:
    std::string shop_name = "SHOP";        // its interface text is "s-" + the name
    std::array<std::string, 10> shop_array{// item values, "0" an empty place
                                           "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
};

}  // namespace game
