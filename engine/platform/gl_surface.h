#pragma once
// Where GL draws: a window's context (SDL2) or an offscreen one (EGL surfaceless, Mesa). The
// renderer draws the same way into either and only asks the window to show the picture.
#include <memory>
#include <string>

namespace engine::platform {

class gl_surface {
public:
    virtual ~gl_surface() = default;
    virtual bool make_current() = 0;
    virtual bool has_window() const = 0;
    // Shows the default framebuffer (windows only).
    virtual void swap() {}
    virtual void drawable_size(int& w, int& h) const { w = h = 0; }
    virtual void set_vsync(int /*interval*/) {}
    virtual std::string description() const = 0;
};

// An OpenGL 3.3 core context with no window; null (with a log line) when none can be made.
std::unique_ptr<gl_surface> create_offscreen_context();

}  // namespace engine::platform
