#pragma once
// Pointer events bound in content: each event calls the operations listed for it, in order
// (a camera area whose press and release call the camera's operations, a hold-to-move
// arrow). Only the events with bindings count as handled, so the rest still pass on to
// the parent.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/type_registry.h"

namespace engine {

class event_trigger : public component {
public:
    std::vector<bound_call> on_pointer_down_calls;   // content field "pointer_down"
    std::vector<bound_call> on_pointer_up_calls;     // "pointer_up"
    std::vector<bound_call> on_pointer_enter_calls;  // "pointer_enter"
    std::vector<bound_call> on_pointer_exit_calls;   // "pointer_exit"
    std::vector<bound_call> on_pointer_click_calls;  // "pointer_click"

    void on_pointer_down(const pointer_event& ev) override;
    void on_pointer_up(const pointer_event& ev) override;
    void on_pointer_enter(const pointer_event& ev) override;
    void on_pointer_exit(const pointer_event& ev) override;
    void on_pointer_click(const pointer_event& ev) override;
};

}  // namespace engine
