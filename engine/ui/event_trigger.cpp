/*
 * Passes each pointer event to the list of calls bound to it, all through one helper.
 */
#include "engine/ui/event_trigger.h"

namespace engine {

namespace {
void run(const std::vector<bound_call>& calls) {
    if (calls.empty()) {
        // An empty list raises this shared flag, so that having the handler does not by itself
        // count as handling the event.
        component::pointer_unhandled = true;
        return;
    }
    for (const bound_call& c : calls) c.invoke();
}
}  // namespace

void event_trigger::on_pointer_down(const pointer_event&) { run(on_pointer_down_calls); }
void event_trigger::on_pointer_up(const pointer_event&) { run(on_pointer_up_calls); }
void event_trigger::on_pointer_enter(const pointer_event&) { run(on_pointer_enter_calls); }
void event_trigger::on_pointer_exit(const pointer_event&) { run(on_pointer_exit_calls); }
void event_trigger::on_pointer_click(const pointer_event&) { run(on_pointer_click_calls); }

}  // namespace engine
