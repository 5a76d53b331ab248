#pragma once
// The sway of a worn skirt, on the character object: added by the first skirt or dress with
// skirt bones that the avatar or the companion puts on, and kept from then on. Each skirt
// says whether it sways as a short or a long one.
#include "engine/scene/component.h"

namespace game {

class cs_skirt : public engine::component {
public:
    bool miniskirt = true;  // false: the long skirt's gains, over both rings of bones
};

}  // namespace game
