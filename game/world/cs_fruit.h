#pragma once
// The pickup of a ripe garden fruit: taking it writes its position's digit in the plant's
// house slot.
#include <string>

#include "engine/scene/component.h"

namespace game {

class cs_fruit : public engine::component {
public:
    int fruit_id = 0;   // the fruit position, 0..2
    int house_id = -1;  // the plant's house slot; outside the slots nothing is written

    void f_fruit_update(const std::string& new_value);
};

}  // namespace game
