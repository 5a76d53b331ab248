#pragma once
// Sits beside an inventory cell and hands the interface's pointer events to it; the cell
// reads the pointer itself, so the event data is not passed on.
#include "engine/scene/component.h"

namespace game {

class class_pointer : public engine::component {
public:
    void on_pointer_down(const engine::pointer_event&) override;
    void on_pointer_up(const engine::pointer_event&) override;
    void on_pointer_enter(const engine::pointer_event&) override;
    void on_pointer_exit(const engine::pointer_event&) override;
};

}  // namespace game
