#pragma once
// Removes its object `delay` seconds after creation (placed on templates in the content).
#include "engine/scene/component.h"

namespace engine {
class routine;
}

namespace game {

class cs_destroy : public engine::component {
public:
    int delay = 1;  // seconds

    void on_start() override;

private:
    engine::routine remove_later();
};

}  // namespace game
