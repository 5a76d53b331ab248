#pragma once
// The input state that components read: keys by name ("e", "tab", "escape", "space",
// "return", "mouse 0", "f2", ...), pressed this frame, held and released; axes; the mouse;
// touches; typed text. Live input (SDL2) and the tests' virtual device both feed it through
// `device`; the frame loop turns what the device reported into this frame's state.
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

// Named axes: "Horizontal" (a/d, left/right), "Vertical" (s/w, down/up), "Fire3" (left
// shift, mouse 2), "Mouse X", "Mouse Y" (this frame's mouse movement, 0.1 per pixel),
// "Mouse ScrollWheel", "Mouse ScrollH" (0.1 per wheel notch, forward / sideways). Keyboard
// axes ease towards the keys with a sensitivity and a gravity of 3 per second, so a held
// key reaches exactly 1 and a released one returns to exactly 0; pressing the opposite key
// snaps through 0. An analogue source (a stick, device::set_axis) and the on-screen joystick
// (set_virtual_axis) win over the keys while they are not 0. Unknown names read 0.
float axis(std::string_view name);
float axis_raw(std::string_view name);  // -1, 0 or 1 for keys; no easing

bool mouse_button(int button);
bool mouse_button_down(int button);
bool mouse_button_up(int button);
vec2 mouse_position();   // pixels, origin bottom left
vec2 mouse_viewport();   // 0..1 across the screen, origin bottom left
vec2 mouse_delta();      // this frame's movement in pixels
vec2 mouse_scroll();     // this frame's wheel movement (x sideways, y forward), in notches

enum class touch_phase { began, moved, stationary, ended, canceled };
struct touch {
    int id = 0;
    vec2 position{0.0f};
    vec2 delta{0.0f};  // movement since the last frame, pixels
    touch_phase phase = touch_phase::began;
};
// This frame's touches in the order they began; ended ones stay for the frame they end.
const std::vector<touch>& touches();
int touch_count();
// While on (the default), the first touch also acts as the mouse: its position is the mouse
// position and it holds "mouse 0", as touch builds expect of a held press.
void set_touch_as_mouse(bool on);

// Where a pointer is: mouse pointers are -1 - button (-1 left, -2 right, -3 middle), touches
// their id. False when that pointer is not down or not there.
bool pointer_position(int pointer_id, vec2& out);

// Text typed this frame (UTF-8), for input fields.
const std::string& typed_text();

// The on-screen joystick's feed of an axis; 0 gives the axis back to the keys.
void set_virtual_axis(std::string_view name, float value);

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
void text_input(std::string_view utf8);
}  // namespace device

// The frame loop calls this once per frame before anything reads input.
void begin_frame(float delta);
void reset();

}  // namespace engine::input
