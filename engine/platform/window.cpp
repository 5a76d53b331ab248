/*
 * Creates an SDL window with an OpenGL context, passes the window's events on to the input module,
 * and keeps that module's screen size equal to the drawable size in pixels. One window at a time
 * is reachable through a file-wide pointer, which lets the plain resize callback find it; opening
 * sets the pointer and the callback, and the destructor clears both if they still belong to that
 * window. The event pump also derives axis values from the keyboard state and the mouse movement
 * gathered during the same call.
 */
#include "engine/platform/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/quality.h"

namespace engine::platform {

// A variable that is set but empty counts as no display.
bool display_available() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

// Keeps the SDL types out of the header, so code that includes it does not need SDL.
struct window::impl {
    SDL_Window* win = nullptr;
    SDL_GLContext gl = nullptr;
    vec2 mouse_motion{0.0f};
};

namespace {
// Not an owner: the caller of open holds the window, and the destructor resets this pointer.
window* g_window = nullptr;

void follow_resolution(int w, int h, bool fullscreen) {
    if (g_window) g_window->resize(w, h, fullscreen);
}

void update_screen_size(SDL_Window* win) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(win, &w, &h);
    // A zero size is ignored, so the input module keeps its last usable size and later divisions
    // by it do not meet a zero.
    if (w > 0 && h > 0) input::set_screen_size(vec2(static_cast<float>(w), static_cast<float>(h)));
}

// SDL numbers the middle button 2 and the right one 3, while the input names put right at 1 and
// middle at 2, so the number cannot be used directly. Buttons beyond the first extra one share
// "mouse 4".
const char* mouse_key(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return "mouse 0";
        case SDL_BUTTON_RIGHT:
            return "mouse 1";
        case SDL_BUTTON_MIDDLE:
            return "mouse 2";
        case SDL_BUTTON_X1:
            return "mouse 3";
        default:
            return "mouse 4";
    }
}
}  // namespace

// Lower-cases SDL's name, then adjusts the few that differ: "Keypad 7" becomes "[7]" and "Left
// GUI" becomes "left cmd". An unknown key gives an empty string.
std::string key_name_for_sdl(int code) {
    std::string n = SDL_GetKeyName(static_cast<SDL_Keycode>(code));
    std::transform(n.begin(), n.end(), n.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (n == "keypad enter") return "enter";
    // The length of 8 is "keypad " plus one character, so longer keypad names pass through
    // unchanged. Keypad enter has to be handled before this.
    if (n.starts_with("keypad ") && n.size() == 8) return std::string{'[', n[7], ']'};
    if (n == "left gui") return "left cmd";
    if (n == "right gui") return "right cmd";
    return n;
}

std::unique_ptr<window> window::open(const std::string& title, int width, int height,
                                     bool resizable) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::warn("window: SDL video is unavailable: ", SDL_GetError());
        return nullptr;
    }
    // The attributes take effect only for windows and contexts created after them, so they are set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high DPI allowed, the drawable can have more pixels than the window has points, which
    // is why the two sizes are queried separately below.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!win) {
        log::warn("window: cannot open: ", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GLContext gl = SDL_GL_CreateContext(win);
    // From here on a failure has to undo the earlier steps by hand, since no window object owns
    // them yet.
    if (!gl) {
        log::warn("window: no OpenGL 3.3 core context: ", SDL_GetError());
        SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<window> w(new window());
    w->impl_ = std::make_unique<impl>();
    w->impl_->win = win;
    w->impl_->gl = gl;
    // The swap interval applies to the current context, which SDL_GL_CreateContext has just made
    // current on this thread.
    w->set_vsync(quality::vsync_count());
    update_screen_size(win);
    g_window = w.get();
    screen::detail::set_resize_handler(follow_resolution);
    return w;
}

window::~window() {
    // A newer window may have taken over the pointer and the handler; in that case they are left
    // alone.
    if (g_window == this) {
        g_window = nullptr;
        screen::detail::set_resize_handler(nullptr);
    }
    if (!impl_) return;
    // Released in the reverse order of creation: the context, then its window, then the subsystem
    // behind both.
    SDL_GL_DeleteContext(impl_->gl);
    SDL_DestroyWindow(impl_->win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool window::make_current() { return SDL_GL_MakeCurrent(impl_->win, impl_->gl) == 0; }
void window::swap() { SDL_GL_SwapWindow(impl_->win); }
void window::drawable_size(int& w, int& h) const { SDL_GL_GetDrawableSize(impl_->win, &w, &h); }
// The interval is reduced to on or off: 2 gives 1, and a negative value gives 0.
void window::set_vsync(int interval) { SDL_GL_SetSwapInterval(interval > 0 ? 1 : 0); }
std::string window::description() const {
    // glGetString needs a current context and may return null without one, which then shows as
    // "?".
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string("SDL2 window, ") + (r ? r : "?");
}

void window::resize(int width, int height, bool fullscreen) {
    SDL_SetWindowFullscreen(impl_->win, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Desktop fullscreen keeps the desktop's resolution, so width and height matter only in
    // windowed mode. Fullscreen is left first, so that the new size applies to the normal window.
    if (!fullscreen) SDL_SetWindowSize(impl_->win, width, height);
    update_screen_size(impl_->win);
}

// Drains the whole queue even after a quit event, so input from the same frame still arrives. The
// sizes read at the top convert the coordinates of all events in this call.
bool window::pump_events() {
    bool open = true;
    vec2 motion(0.0f), wheel(0.0f);
    int w = 0, h = 0;
    drawable_size(w, h);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(impl_->win, &ww, &wh);
    // Mouse coordinates come in window points; the screen is in drawable pixels.
    const float sx = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.0f;
    // An 800 point window with 1600 drawable pixels gives a scale of 2. The fallback of 1 avoids
    // dividing by zero.
    const float sy = wh > 0 ? static_cast<float>(h) / static_cast<float>(wh) : 1.0f;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // The system's auto-repeat would otherwise look like further presses of a key that
                // is already held.
                if (e.key.repeat) break;
                input::device::key_event(key_name_for_sdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as touches
                input::device::key_event(mouse_key(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                // Summed over the call, because several motion events can arrive in one frame and
                // an axis holds one value. SDL's y grows downwards, so it is negated.
                motion +=
                    vec2(static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel));
                // Flips y to an origin at the bottom: with 1200 drawable pixels and a scale of 2,
                // a y of 100 points becomes 1200 - 200 = 1000.
                input::device::mouse_move(
                    vec2(static_cast<float>(e.motion.x) * sx,
                         static_cast<float>(h) - static_cast<float>(e.motion.y) * sy));
                break;
            case SDL_MOUSEWHEEL:
                input::device::mouse_scroll(vec2(e.wheel.preciseX, e.wheel.preciseY));
                wheel += vec2(e.wheel.preciseX, e.wheel.preciseY);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are fractions of the window from 0 to 1, so they are multiplied
                // by the drawable size, with y flipped as for the mouse.
                const vec2 p(e.tfinger.x * static_cast<float>(w),
                             (1.0f - e.tfinger.y) * static_cast<float>(h));
                const input::touch_phase ph = e.type == SDL_FINGERDOWN ? input::touch_phase::began
                                              : e.type == SDL_FINGERUP ? input::touch_phase::ended
                                                                       : input::touch_phase::moved;
                input::device::touch_event(static_cast<int>(e.tfinger.fingerId), p, ph);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) update_screen_size(impl_->win);
                break;
            default:
                break;
        }
    }
    // Axes as a game pad would give them: keys push fully, the mouse by its motion.
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    // Scancodes name physical positions, so the WASD block stays in place on other keyboard
    // layouts, unlike the key events above, which use the layout's names. Holding both directions
    // gives 1 - 1 = 0.
    auto held = [&](SDL_Scancode a, SDL_Scancode b) { return k[a] || k[b] ? 1.0f : 0.0f; };
    input::device::set_axis("Horizontal", held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) -
                                              held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT));
    input::device::set_axis("Vertical", held(SDL_SCANCODE_W, SDL_SCANCODE_UP) -
                                            held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN));
    input::device::set_axis("Fire3", held(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LSHIFT));
    constexpr float mouse_axis_per_pixel = 0.1f;
    // Set on every call, even without motion, so the axis falls back to 0 when the mouse stops. A
    // move of 20 points gives 2.0.
    input::device::set_axis("Mouse X", motion.x * mouse_axis_per_pixel);
    input::device::set_axis("Mouse Y", motion.y * mouse_axis_per_pixel);
    constexpr float scroll_axis_per_notch = 0.1f;
    input::device::set_axis("Mouse ScrollWheel", wheel.y * scroll_axis_per_notch);
    input::device::set_axis("Mouse ScrollH", wheel.x * scroll_axis_per_notch);
    return open;
}

}  // namespace engine::platform
