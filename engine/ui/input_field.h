#pragma once
// A one-line text entry. A press on it starts editing; while editing it takes the text typed
// each frame (up to character_limit characters, 0 for no limit) and "backspace"; "return" or
// a press elsewhere ends the edit, which calls the operations bound in on_end_edit (with the
// text as their argument when they name none) and then the listeners. The label shows the
// text; the placeholder shows while it is empty.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"

namespace engine {

class text;

class input_field : public component {
public:
    std::string value;  // content field "text"
    int character_limit = 0;
    bool interactable = true;
    ref<text> text_component;
    ref<object> placeholder;
    std::vector<bound_call> on_end_edit;

    int add_end_edit_listener(std::function<void(const std::string&)> fn) {
        return end_edit_listeners_.add(std::move(fn));
    }
    void remove_all_listeners() { end_edit_listeners_.clear(); }

    void set_text(const std::string& t);  // applies the limit and shows it
    bool is_focused() const { return focused_.on; }
    void activate();
    void deactivate();  // ends the edit (calls on_end_edit when it was editing)

    void on_enable() override;
    void on_disable() override;
    void on_update() override;
    void on_pointer_down(const pointer_event& ev) override;

private:
    void show();
    struct focus_flag {  // runtime only: a copy is never editing
        bool on = false;
        focus_flag() = default;
        focus_flag(const focus_flag&) {}
        focus_flag& operator=(const focus_flag&) { return *this; }
    };
    focus_flag focused_;
    listener_list<void(const std::string&)> end_edit_listeners_;
};

// Cuts a UTF-8 string to at most n code points (n <= 0 keeps it whole).
std::string utf8_truncate(const std::string& s, int n);

}  // namespace engine
