/*
 * Turns device reports into a per-frame picture of keys, mouse, touches, typed text and smoothed
 * axes. The device functions mostly queue what happened; begin_frame then applies the queues in a
 * fixed order, and the query functions read the result until the next frame. Mouse buttons are
 * stored as keys named "mouse N", so they share the held, down and up sets with the keyboard. All
 * of it lives in one state object reached through st(), which has no lock, so calls need to come
 * from one thread at a time.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace engine::input {

namespace {

enum class source { keys, mouse_x, mouse_y, wheel, wheel_h };

struct axis_def {
    const char* name;
    source from;
    // Alternative keys for the same direction; an unused slot is null and key_target skips it.
    std::array<const char*, 2> negative;
    std::array<const char*, 2> positive;
    float gravity;      // per second back to 0 when no key is held
    float sensitivity;  // per second towards a held key
};

constexpr float mouse_axis_per_pixel = 0.1f;
constexpr float wheel_axis_per_notch = 0.1f;

// Fire3 is a button: it reads 1 the frame its key goes down.
const axis_def axis_table[] = {
    {"Horizontal", source::keys, {"a", "left"}, {"d", "right"}, 3.0f, 3.0f},
    {"Vertical", source::keys, {"s", "down"}, {"w", "up"}, 3.0f, 3.0f},
    {"Fire3", source::keys, {nullptr, nullptr}, {"left shift", "mouse 2"}, 1000.0f, 1000.0f},
    {"Mouse X", source::mouse_x, {}, {}, 0.0f, 0.0f},
    {"Mouse Y", source::mouse_y, {}, {}, 0.0f, 0.0f},
    {"Mouse ScrollWheel", source::wheel, {}, {}, 0.0f, 0.0f},
    {"Mouse ScrollH", source::wheel_h, {}, {}, 0.0f, 0.0f},
};

struct axis_state {
    // Points into axis_table. Null for an axis first named by set_axis or set_virtual_axis, which
    // has no keys or mouse behind it.
    const axis_def* def = nullptr;
    float value = 0.0f;  // smoothed
    float raw = 0.0f;
    // Last value from device::set_axis; it stays until set again.
    float analogue = 0.0f;
    // Last value from set_virtual_axis, which wins over the other sources while it is not 0.
    float virtual_value = 0.0f;
};

struct state {
    // held lasts across frames, while down and up are rebuilt by begin_frame. std::less<> lets
    // them be searched with a string_view without building a string.
    std::set<std::string, std::less<>> held, down, up;
    std::vector<std::pair<std::string, bool>> events;
    std::map<std::string, axis_state, std::less<>> axes;
    vec2 mouse{0.0f};
    vec2 mouse_last_frame{0.0f};
    vec2 mouse_delta{0.0f};
    bool mouse_known = false;
    vec2 scroll{0.0f}, scroll_pending{0.0f};
    std::vector<touch> touches;
    std::vector<touch> touch_events;
    bool touch_as_mouse = true;
    int mouse_touch = -1;  // the touch that acts as the mouse, -1 none
    // Kept apart from the phase because a touch that begins and ends between two frames already
    // reads "ended" when touch_to_mouse looks at it.
    std::vector<int> fresh_touches;  // began this frame, whatever their phase now
    std::string typed, typed_pending;
    vec2 screen{1920.0f, 1080.0f};

    state() {
        for (const axis_def& d : axis_table) axes[d.name].def = &d;
    }
};

state& st() {
    static state s;
    return s;
}

std::string mouse_key(int button) { return "mouse " + std::to_string(button); }

void apply_key_events(state& s) {
    // A key pressed and released between two frames still counts as down and up this frame.
    for (auto& [name, is_down] : s.events) {
        // A repeated press of a held key does not insert again, so auto-repeat causes no second
        // down. A release counts only for a key that was held or went down this frame. Press then
        // release in one batch leaves the key in down and up but not in held.
        if (is_down) {
            if (s.held.insert(name).second) s.down.insert(name);
        } else if (s.held.erase(name) || s.down.count(name)) {
            s.up.insert(name);
        }
    }
    s.events.clear();
}

void apply_touch_events(state& s) {
    // Touches: ended ones go, the rest become stationary unless an event moves them.
    s.fresh_touches.clear();
    // A finished touch is removed one frame after it ended, so callers get a whole frame in which
    // to see its ended or canceled phase.
    std::erase_if(s.touches, [](const touch& t) {
        return t.phase == touch_phase::ended || t.phase == touch_phase::canceled;
    });
    for (touch& t : s.touches) {
        t.phase = touch_phase::stationary;
        t.delta = vec2(0.0f);
    }
    for (const touch& e : s.touch_events) {
        auto it = std::find_if(s.touches.begin(), s.touches.end(),
                               [&](const touch& t) { return t.id == e.id; });
        // The first event for an unknown id creates the touch with no movement, since there is no
        // earlier position to compare with.
        if (it == s.touches.end()) {
            s.touches.push_back(touch{e.id, e.position, vec2(0.0f), touch_phase::began});
            s.fresh_touches.push_back(e.id);
        } else {
            // The delta must be taken before the position is overwritten. It adds up over the
            // frame's events: x going 10, 14, 20 gives 4 + 6 = 10. A repeated "began" for a known
            // id is treated as a move.
            it->delta += e.position - it->position;
            it->position = e.position;
            // A touch that began this frame stays "began" until it ends.
            if (it->phase != touch_phase::began || e.phase == touch_phase::ended ||
                e.phase == touch_phase::canceled)
                it->phase = e.phase == touch_phase::began ? touch_phase::moved : e.phase;
        }
    }
    s.touch_events.clear();
}

// Lets one finger act as mouse button 0: it presses the button when it begins, carries the pointer
// while it lasts and releases the button when it ends. Needs apply_touch_events to have run for
// this frame.
void touch_to_mouse(state& s) {
    if (!s.touch_as_mouse) return;
    const std::string button = mouse_key(0);
    // Only a touch that begins now becomes the mouse: a finger already down stays a finger.
    if (s.mouse_touch < 0) {
        for (const touch& t : s.touches)
            if (std::find(s.fresh_touches.begin(), s.fresh_touches.end(), t.id) !=
                s.fresh_touches.end()) {
                s.mouse_touch = t.id;
                // If the real button is already held, no second down is reported.
                if (s.held.insert(button).second) s.down.insert(button);
                break;
            }
    }
    if (s.mouse_touch < 0) return;
    auto it = std::find_if(s.touches.begin(), s.touches.end(),
                           [&](const touch& t) { return t.id == s.mouse_touch; });
    if (it == s.touches.end()) {
        s.mouse_touch = -1;
        return;
    }
    s.mouse = it->position;
    s.mouse_known = true;
    // Runs in the same pass as the press above, so a tap that fits between two frames gives both
    // down and up in one frame.
    if (it->phase == touch_phase::ended || it->phase == touch_phase::canceled) {
        if (s.held.erase(button)) s.up.insert(button);
        s.mouse_touch = -1;
    }
}

// Gives -1, 0 or 1. Each side counts once however many of its keys are held, so "d" with "right"
// is 1, and "d" with "a" cancels to 0.
float key_target(const state& s, const axis_def& d) {
    float t = 0.0f;
    for (const char* k : d.positive)
        if (k && s.held.count(k)) {
            t += 1.0f;
            break;
        }
    for (const char* k : d.negative)
        if (k && s.held.count(k)) {
            t -= 1.0f;
            break;
        }
    return t;
}

// Recomputes the axis from its definition. A key axis eases from last frame's value; mouse and
// wheel axes are taken fresh from this frame's movement, so 10 pixels read as 1.0 whatever the
// frame time. An axis without a definition gets 0 here, leaving its analogue and virtual values as
// its only sources.
void update_axis(state& s, axis_state& a, float delta) {
    float raw = 0.0f, value = 0.0f;
    if (a.def) {
        switch (a.def->from) {
        case source::keys: {
            raw = key_target(s, *a.def);
            value = a.value;
            if (raw != 0.0f) {
                // Reversing snaps through 0 rather than easing across.
                if (value != 0.0f && (value > 0.0f) != (raw > 0.0f)) value = 0.0f;
                // With sensitivity 3 and a 0.02 s frame the step is 0.06, so a held key needs
                // about a third of a second to reach 1. Reversing from 0.6 restarts at 0 and ends
                // the frame at -0.06.
                value = move_towards(value, raw, a.def->sensitivity * delta);
            } else {
                value = move_towards(value, 0.0f, a.def->gravity * delta);
            }
            break;
        }
        case source::mouse_x: raw = value = s.mouse_delta.x * mouse_axis_per_pixel; break;
        case source::mouse_y: raw = value = s.mouse_delta.y * mouse_axis_per_pixel; break;
        case source::wheel: raw = value = s.scroll.y * wheel_axis_per_notch; break;
        case source::wheel_h: raw = value = s.scroll.x * wheel_axis_per_notch; break;
        }
    }
    a.value = value;
    a.raw = raw;
}

// The first source that is not 0 wins: virtual, then analogue, then keys or mouse. Setting a
// virtual or analogue value to 0 therefore hands the axis back to the next source. `raw` matters
// only for the last one, and an unknown name reads 0.
float read_axis(std::string_view name, bool raw) {
    auto it = st().axes.find(name);
    if (it == st().axes.end()) return 0.0f;
    const axis_state& a = it->second;
    if (a.virtual_value != 0.0f) return a.virtual_value;
    if (a.analogue != 0.0f) return a.analogue;
    return raw ? a.raw : a.value;
}

}  // namespace

bool key(std::string_view name) { return st().held.count(name) != 0; }
bool key_down(std::string_view name) { return st().down.count(name) != 0; }
bool key_up(std::string_view name) { return st().up.count(name) != 0; }
// Mouse buttons count too, including one pressed by a touch.
bool any_key() { return !st().held.empty(); }
bool any_key_down() { return !st().down.empty(); }

float axis(std::string_view name) { return read_axis(name, false); }
float axis_raw(std::string_view name) { return read_axis(name, true); }

bool mouse_button(int b) { return key(mouse_key(b)); }
bool mouse_button_down(int b) { return key_down(mouse_key(b)); }
bool mouse_button_up(int b) { return key_up(mouse_key(b)); }
vec2 mouse_position() { return st().mouse; }
// Position as a fraction of the screen: x 960 on a width of 1920 gives 0.5. A side of zero or less
// gives 0 instead of a division by it.
vec2 mouse_viewport() {
    const vec2 s = st().screen;
    return vec2(s.x > 0.0f ? st().mouse.x / s.x : 0.0f, s.y > 0.0f ? st().mouse.y / s.y : 0.0f);
}
vec2 mouse_delta() { return st().mouse_delta; }
vec2 mouse_scroll() { return st().scroll; }
const std::vector<touch>& touches() { return st().touches; }
int touch_count() { return static_cast<int>(st().touches.size()); }
void set_touch_as_mouse(bool on) { st().touch_as_mouse = on; }

bool pointer_position(int pointer_id, vec2& out) {
    const state& s = st();
    if (pointer_id < 0) {
        // Negative ids stand for mouse buttons: -1 is button 0, -2 is button 1.
        const int b = -1 - pointer_id;
        // The frame of the release still has a position, so a drag can be finished where it was
        // let go. When the result is false `out` is left as it was.
        if (!mouse_button(b) && !mouse_button_up(b)) return false;
        out = s.mouse;
        return true;
    }
    for (const touch& t : s.touches)
        if (t.id == pointer_id) {
            out = t.position;
            return true;
        }
    return false;
}

const std::string& typed_text() { return st().typed; }

void set_virtual_axis(std::string_view name, float value) {
    auto it = st().axes.find(name);
    // An unknown name creates the axis, so it can be read from then on.
    if (it == st().axes.end()) it = st().axes.emplace(std::string(name), axis_state{}).first;
    it->second.virtual_value = value;
}

vec2 screen_size() { return st().screen; }
void set_screen_size(vec2 size) { st().screen = size; }

namespace device {
// Only queued: key() and key_down() do not change until the next begin_frame.
void key_event(std::string_view name, bool down) { st().events.emplace_back(std::string(name), down); }
void set_axis(std::string_view name, float value) {
    auto it = st().axes.find(name);
    if (it == st().axes.end()) it = st().axes.emplace(std::string(name), axis_state{}).first;
    it->second.analogue = value;
}
void mouse_move(vec2 position) {
    state& s = st();
    // The first position ever reported is where the mouse is, not a movement.
    if (!s.mouse_known) s.mouse_last_frame = position;
    // Visible to mouse_position() at once, while mouse_delta() changes only in begin_frame.
    s.mouse = position;
    s.mouse_known = true;
}
void mouse_scroll(vec2 amount) { st().scroll_pending += amount; }
void touch_event(int id, vec2 position, touch_phase phase) {
    st().touch_events.push_back(touch{id, position, vec2(0.0f), phase});
}
void text_input(std::string_view utf8) { st().typed_pending += utf8; }
}  // namespace device

// Call once per frame, after the device reports and before the game reads input. The order
// matters: keys come before touches so the touch mouse sees whether the button is already held,
// touches come before the mouse delta because they may move the pointer, and axes come last
// because they read all of these.
void begin_frame(float delta) {
    state& s = st();
    s.down.clear();
    s.up.clear();
    apply_key_events(s);
    apply_touch_events(s);
    touch_to_mouse(s);
    s.mouse_delta = s.mouse - s.mouse_last_frame;
    // Moves the reference point on, so several moves within a frame count as one total and a still
    // mouse gives 0 next frame.
    s.mouse_last_frame = s.mouse;
    s.scroll = s.scroll_pending;
    s.scroll_pending = vec2(0.0f);
    s.typed = std::move(s.typed_pending);
    // A moved-from string has unspecified contents, so it is cleared before new text is appended.
    s.typed_pending.clear();
    for (auto& [name, a] : s.axes) update_axis(s, a, delta);
}

// Goes back to the starting state, dropping queued events, held keys and axis values, and turning
// touch-as-mouse on again. Only the screen size is carried over.
void reset() {
    const vec2 screen = st().screen;
    st() = state{};
    st().screen = screen;
}

}  // namespace engine::input
