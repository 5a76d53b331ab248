#pragma once
// Chance finds placed in the scenes: a "drop" that may show and fall once after a while, or a
// "shell" group of which at most one child shows. Both stay hidden once the player has picked
// up five of the day's counted items.
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace game {

class cs_drop : public engine::component {
public:
    std::string kind = "drop";  // "drop" or "shell"
    int chance = 3;             // a drop falls one time in this many

    void on_start() override;

private:
    void f_shells();
    engine::routine f_drop_later();
};

}  // namespace game
