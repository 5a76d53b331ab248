#pragma once
// The game window (SDL2) with its OpenGL 3.3 core context, and the event pump that feeds live
// keyboard, mouse, wheel and touch input into the input module.
#include <memory>
#include <string>

#include "engine/platform/gl_surface.h"

namespace engine::platform {

// A display to open a window on: DISPLAY or WAYLAND_DISPLAY is set.
bool display_available();

class window : public gl_surface {
public:
    // Null (with a log line) when SDL video or a GL 3.3 context cannot be had.
    static std::unique_ptr<window> open(const std::string& title, int width, int height,
                                        bool resizable = true);
    ~window() override;
    window(const window&) = delete;
    window& operator=(const window&) = delete;

    // Delivers pending events to the input module; false once the player closes the window.
    bool pump_events();

    bool make_current() override;
    bool has_window() const override { return true; }
    void swap() override;
    void drawable_size(int& w, int& h) const override;
    void set_vsync(int interval) override;
    std::string description() const override;
    void resize(int width, int height, bool fullscreen);

private:
    window() = default;
    struct impl;
    std::unique_ptr<impl> impl_;
};

// The input module's name for an SDL key ("e", "tab", "escape", "space", "return", "f2",
// "left shift", "up", ...); exposed for tests.
std::string key_name_for_sdl(int sdl_keycode);

}  // namespace engine::platform
