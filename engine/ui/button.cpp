/*
 * Runs the bound calls and then the listeners, with pointer clicks and direct calls to click()
 * passing the same interactable check.
 */
#include "engine/ui/button.h"

#include "engine/input/pointer.h"
#include "engine/ui/canvas_group.h"

namespace engine {

bool button::is_interactable() const {
    return interactable && is_active_and_enabled() && groups_of(owner()).interactable;
}

void button::click() {
    if (!is_interactable()) return;
    for (const bound_call& call : on_click) call.invoke();
    listeners_.call();
}

void button::on_pointer_click(const pointer_event& ev) {
    if (ev.button == 0) click();
}

}  // namespace engine
