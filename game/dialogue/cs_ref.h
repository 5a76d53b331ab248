#pragma once
// Marks a character object as one of the roster's girls: ref_id is her slot in cs_main.girls
// (the numbering of gfref). An object without it is the player or an ordinary townsperson.
#include "engine/scene/component.h"

namespace game {

class cs_ref : public engine::component {
public:
    int ref_id = 0;
};

}  // namespace game
