#pragma once
// A squirrel spawner: at scene load it puts a wild squirrel into the scene now and then, or, as
// the spawner of released squirrels (`map` 9), the ones the player has sold back today; a sale
// at a creature counter beside it releases one more. It keeps at most three.
#include <string>

#include "engine/resource/resource_fields.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_sq_spawn : public engine::component {
public:
    static constexpr int released_map = 9;  // where released squirrels live
    static constexpr int second_kind_map = 1;

    int map = 0;
    engine::template_ref pf_sq_walk, pf_sq_walkb;  // the two kinds
    engine::ref<engine::object> obj_escape;

    void on_start() override;
    // One walking squirrel, of the second kind for "3"; without obtain it cannot be caught.
    void f_spawn(const std::string& sq_id, bool obtain);
};

}  // namespace game
