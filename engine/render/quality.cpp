/*
 * Holds the process-wide quality settings and the fullscreen flag in one state object, while the
 * screen size itself lives in the input module. Setters clamp what they store, so readers need no
 * range checks.
 */
#include "engine/render/quality.h"

#include "engine/core/statics.h"
#include "engine/input/input.h"

namespace engine {

namespace {
struct quality_state {
    int anti_aliasing = 0;
    int vsync = 1;
    int target_fps = -1;
    bool shadows = true;
    bool fullscreen = false;
};
quality_state& q() {
    // A local static is built on first use, so other files' static initialisers may call in at any
    // time.
    static quality_state s;
    return s;
}
screen::detail::resize_fn& resize_handler() {
    static screen::detail::resize_fn fn = nullptr;
    return fn;
}
const bool quality_reset = statics::on_reset([] { quality::reset(); });
}  // namespace

namespace quality {
int anti_aliasing() { return q().anti_aliasing; }
void set_anti_aliasing(int s) { q().anti_aliasing = s >= 8 ? 8 : s >= 4 ? 4 : s >= 2 ? 2 : 0; }
int vsync_count() { return q().vsync; }
void set_vsync_count(int n) { q().vsync = n < 0 ? 0 : n; }
int target_frame_rate() { return q().target_fps; }
void set_target_frame_rate(int fps) { q().target_fps = fps <= 0 ? -1 : fps; }
bool shadows() { return q().shadows; }
void set_shadows(bool on) { q().shadows = on; }
void reset() {
    // Fullscreen describes the window rather than a quality choice, so it survives the reset to
    // defaults.
    const bool fs = q().fullscreen;
    q() = quality_state{};
    q().fullscreen = fs;
}
}  // namespace quality

namespace screen {
int width() { return static_cast<int>(input::screen_size().x); }
int height() { return static_cast<int>(input::screen_size().y); }
bool fullscreen() { return q().fullscreen; }
void set_resolution(int w, int h, bool fs) {
    if (w <= 0 || h <= 0) return;
    q().fullscreen = fs;
    // The handler runs before the input size changes, so during the call width() and height()
    // still give the old size.
    if (resize_handler()) resize_handler()(w, h, fs);
    input::set_screen_size(vec2(static_cast<float>(w), static_cast<float>(h)));
}
namespace detail {
void set_resize_handler(resize_fn fn) { resize_handler() = fn; }
}  // namespace detail
}  // namespace screen

}  // namespace engine
