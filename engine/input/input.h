#pragma once
// The input state that components read: keys by name ("e", "tab", "escape", "space",
// "return", "mouse 0", "f2", ...), pressed this frame, held and released; axes; the mouse;
// touches. Live input (SDL2) and the tests' virtual device both feed it through `device`.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine::input {

bool key(std::string_view name);       // held
bool key_down(std::string_view name);  // went down this frame
bool key_up(std::string_view name);    // came up this frame
bool any_key();
bool any_key_down();

// Named axes ("Horizontal", "Vertical", "Mouse X", ...): raw and smoothed values.
float axis(std::string_view name);
float axis_raw(std::string_view name);

bool mouse_button(int button);
bool mouse_button_down(int button);
bool mouse_button_up(int button);
vec2 mouse_position();  // pixels, origin bottom left
vec2 mouse_scroll();    // this frame's wheel movement (x sideways, y forward)

enum class touch_phase { began, moved, stationary, ended, canceled };
struct touch {
    int id = 0;
    vec2 position{0.0f};
    vec2 delta{0.0f};
    touch_phase phase = touch_phase::began;
};
const std::vector<touch>& touches();

// Screen size in pixels (the renderer or the harness sets it).
vec2 screen_size();
void set_screen_size(vec2 size);

// What a device reports; the frame loop turns it into this frame's state.
namespace device {
void key_event(std::string_view name, bool down);
void set_axis(std::string_view name, float value);  // an analogue source (stick, script)
void mouse_move(vec2 position);
void mouse_scroll(vec2 amount);
void touch_event(int id, vec2 position, touch_phase phase);
}  // namespace device

// The frame loop calls this once per frame before anything reads input.
void begin_frame(float delta);
void reset();

}  // namespace engine::input
