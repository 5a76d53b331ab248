#pragma once
// Quality settings and the screen: anti-aliasing samples (0, 2, 4 or 8), vsync, the target
// frame rate, shadows on or off; the screen's size in pixels. The window and the renderer
// read them; game settings write them.
namespace engine::quality {

int anti_aliasing();
void set_anti_aliasing(int samples);  // other values snap down to 0, 2, 4 or 8
int vsync_count();                    // 0 off, 1 every refresh
void set_vsync_count(int n);
int target_frame_rate();  // -1: as fast as possible
void set_target_frame_rate(int fps);
bool shadows();
void set_shadows(bool on);
void reset();

}  // namespace engine::quality

namespace engine::screen {

int width();
int height();
bool fullscreen();
// Asks for a new size (the window follows, headless the screen image does).
void set_resolution(int width, int height, bool fullscreen);

namespace detail {
// The window hooks in to follow set_resolution.
using resize_fn = void (*)(int width, int height, bool fullscreen);
void set_resize_handler(resize_fn fn);
}  // namespace detail

}  // namespace engine::screen
