#include "engine/input/input.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace engine::input {

namespace {

struct state {
    std::set<std::string, std::less<>> held, down, up;
    std::vector<std::pair<std::string, bool>> events;
    std::map<std::string, float, std::less<>> axes;
    vec2 mouse{0.0f};
    vec2 scroll{0.0f}, scroll_pending{0.0f};
    std::vector<touch> touches;
    std::vector<touch> touch_events;
    vec2 screen{1920.0f, 1080.0f};
};

state& st() {
    static state s;
    return s;
}

std::string mouse_key(int button) { return "mouse " + std::to_string(button); }

}  // namespace

bool key(std::string_view name) { return st().held.count(name) != 0; }
bool key_down(std::string_view name) { return st().down.count(name) != 0; }
bool key_up(std::string_view name) { return st().up.count(name) != 0; }
bool any_key() { return !st().held.empty(); }
bool any_key_down() { return !st().down.empty(); }

float axis(std::string_view name) {
    auto it = st().axes.find(name);
    return it == st().axes.end() ? 0.0f : it->second;
}
float axis_raw(std::string_view name) { return axis(name); }

bool mouse_button(int b) { return key(mouse_key(b)); }
bool mouse_button_down(int b) { return key_down(mouse_key(b)); }
bool mouse_button_up(int b) { return key_up(mouse_key(b)); }
vec2 mouse_position() { return st().mouse; }
vec2 mouse_scroll() { return st().scroll; }
const std::vector<touch>& touches() { return st().touches; }
vec2 screen_size() { return st().screen; }
void set_screen_size(vec2 size) { st().screen = size; }

namespace device {
void key_event(std::string_view name, bool down) { st().events.emplace_back(std::string(name), down); }
void set_axis(std::string_view name, float value) { st().axes[std::string(name)] = value; }
void mouse_move(vec2 position) { st().mouse = position; }
void mouse_scroll(vec2 amount) { st().scroll_pending += amount; }
void touch_event(int id, vec2 position, touch_phase phase) {
    st().touch_events.push_back(touch{id, position, vec2(0.0f), phase});
}
}  // namespace device

void begin_frame(float) {
    state& s = st();
    s.down.clear();
    s.up.clear();
    // A key pressed and released between two frames still counts as down and up this frame.
    for (auto& [name, is_down] : s.events) {
        if (is_down) {
            if (s.held.insert(name).second) s.down.insert(name);
        } else if (s.held.erase(name) || s.down.count(name)) {
            s.up.insert(name);
        }
    }
    s.events.clear();
    s.scroll = s.scroll_pending;
    s.scroll_pending = vec2(0.0f);
    // Touches: ended ones go, the rest become stationary unless an event moves them.
    s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                   [](const touch& t) {
                                       return t.phase == touch_phase::ended ||
                                              t.phase == touch_phase::canceled;
                                   }),
                    s.touches.end());
    for (touch& t : s.touches) {
        t.phase = touch_phase::stationary;
        t.delta = vec2(0.0f);
    }
    for (const touch& e : s.touch_events) {
        auto it = std::find_if(s.touches.begin(), s.touches.end(),
                               [&](const touch& t) { return t.id == e.id; });
        if (it == s.touches.end()) {
            s.touches.push_back(touch{e.id, e.position, vec2(0.0f), touch_phase::began});
        } else {
            it->delta = e.position - it->position;
            it->position = e.position;
            it->phase = e.phase == touch_phase::began ? touch_phase::moved : e.phase;
        }
    }
    s.touch_events.clear();
}

void reset() {
    const vec2 screen = st().screen;
    st() = state{};
    st().screen = screen;
}

}  // namespace engine::input
