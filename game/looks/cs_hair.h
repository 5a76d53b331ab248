#pragma once
// The sway of a character's hair. It only knows whose hair it is so far: the looks component
// adds it to every new hair object; the sway itself comes later.
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_hair : public engine::component {
public:
    engine::ref<engine::object> parent_body;  // the character wearing the hair
};

}  // namespace game
