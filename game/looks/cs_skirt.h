#pragma once
// The sway of a worn skirt, on the character object: added by the first skirt or dress with
// skirt bones that the avatar or the companion puts on, and kept from then on. After the
// animation the body's skirt bones turn further with the smoothed turning rate of the body,
// more for a short skirt; a running body lets the skirt settle back to its animated pose.
#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"
#include "engine/scene/kept_lookup.h"
#include "game/looks/cs_clothes.h"

namespace game {

class cs_skirt : public engine::component {
public:
    bool miniskirt = true;  // false: the long skirt's gains, over both rings of bones
    float tmp_velr = 0.0f, tmp_velr_delayed = 0.0f;
    void on_late_update() override;

private:
    engine::kept_lookup<cs_clothes> clothes_lookup_;
    engine::kept_lookup<engine::rigidbody> rb_lookup_;
    engine::kept_lookup<engine::animator> anim_lookup_;
};

}  // namespace game
