/*
 * Edits a line of text from the frame's typed input while the field has focus. The field's own
 * flag and the focus held by ui_system are set and cleared together. Each change of the value ends
 * in show(), which updates the label and the placeholder.
 */
#include "engine/ui/input_field.h"

#include "engine/core/text.h"
#include "engine/input/input.h"
#include "engine/input/pointer.h"
#include "engine/scene/lookup.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
// A character limit of 0 or less means no limit.
std::string limit_text(const std::string& s, int n) {
    return n <= 0 ? s : utf8_substr(s, 0, static_cast<std::size_t>(n));
}
}  // namespace

void input_field::set_text(const std::string& t) {
    value = limit_text(t, character_limit);
    show();
}

void input_field::show() {
    if (text* label = text_component.get()) label->value = value;
    engine::set_active(placeholder, value.empty());
}

void input_field::activate() {
    if (focused_.on || !interactable || !is_active_and_enabled() ||
        !groups_of(owner()).interactable)
        return;
    focused_.on = true;
    world().system<ui_system>().set_focus(this);
}

void input_field::deactivate() {
    if (!focused_.on) return;
    // Cleared before anything else is called, so a nested deactivate returns at once and the
    // end-edit calls run only once per edit.
    focused_.on = false;
    if (auto* s = world().find_system<ui_system>(); s && s->focus() == this) s->set_focus(nullptr);
    // Each call is copied because the text is written into its argument; filling in the stored
    // binding would make the next edit send the old text.
    for (bound_call call : on_end_edit) {
        // A binding without its own argument gets the text.
        if (std::holds_alternative<std::monostate>(call.arg)) call.arg = value;
        call.invoke();
    }
    end_edit_listeners_.call(value);
}

void input_field::on_enable() { show(); }

void input_field::on_disable() {
    // Leaving without an end-edit call: the field is gone, not confirmed.
    focused_.on = false;
    if (auto* s = world().find_system<ui_system>(); s && s->focus() == this) s->set_focus(nullptr);
}

void input_field::on_update() {
    if (!focused_.on) return;
    const std::string before = value;
    // Backspace acts before the typed text: with "ab" in the field, backspace and "c" in one frame
    // give "ac".
    if (input::key_down("backspace") && !value.empty()) {
        value = utf8_substr(value, 0, utf8_length(value) - 1);
    }
    std::string typed;
    for (char c : input::typed_text())
        if (c != '\n' && c != '\r') typed += c;
    if (!typed.empty()) {
        std::string next = value + typed;
        value = limit_text(next, character_limit);
    }
    if (value != before) show();
    // Tested last, so text typed in the same frame as the return key is part of the value sent.
    if (input::key_down("return") || input::key_down("enter") || input::key_down("keypad enter"))
        deactivate();
}

void input_field::on_pointer_down(const pointer_event&) { activate(); }

}  // namespace engine
