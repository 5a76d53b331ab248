#include "engine/ui/input_field.h"

#include "engine/input/input.h"
#include "engine/input/pointer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::string utf8_truncate(const std::string& s, int n) {
    if (n <= 0) return s;
    int seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (continuation(s[i])) continue;
        if (seen == n) return s.substr(0, i);
        ++seen;
    }
    return s;
}

void input_field::set_text(const std::string& t) {
    value = utf8_truncate(t, character_limit);
    show();
}

void input_field::show() {
    if (text* label = text_component.get()) label->value = value;
    if (object* p = placeholder.get()) p->set_active(value.empty());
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
    focused_.on = false;
    if (auto* s = world().find_system<ui_system>(); s && s->focus() == this) s->set_focus(nullptr);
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
    if (input::key_down("backspace") && !value.empty()) {
        std::size_t i = value.size() - 1;
        while (i > 0 && continuation(value[i])) --i;
        value.erase(i);
    }
    std::string typed;
    for (char c : input::typed_text())
        if (c != '\n' && c != '\r') typed += c;
    if (!typed.empty()) {
        std::string next = value + typed;
        value = utf8_truncate(next, character_limit);
    }
    if (value != before) show();
    if (input::key_down("return") || input::key_down("enter") || input::key_down("keypad enter"))
        deactivate();
}

void input_field::on_pointer_down(const pointer_event&) { activate(); }

}  // namespace engine
