#pragma once
// The renderer's side of the interface: the UI module fills draw lists of textured quads in
// screen pixels (origin bottom left), and the renderer draws them in order over a camera's
// view or over the whole screen.
#include <memory>
#include <vector>

#include "engine/core/colour.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

class camera;

struct ui_quad {
    vec2 corners[4];  // bottom left, bottom right, top right, top left; pixels
    vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    colour tint = colour::white;
    std::shared_ptr<const texture_base> tex;  // null: plain colour
    bool clip = false;
    vec4 clip_rect{0.0f};  // x, y, width, height in pixels
};

struct ui_draw_list {
    std::vector<ui_quad> quads;
    void clear() { quads.clear(); }
};

// A source of UI (a canvas). Sources draw in the order of `sort_key` (lower first).
class ui_source {
public:
    virtual ~ui_source() = default;
    // The camera the canvas draws over; null draws over the whole screen after every camera.
    virtual camera* ui_camera() const { return nullptr; }
    virtual int sort_key() const { return 0; }
    // Appends this canvas's quads for a screen of the given size.
    virtual void build_ui(ui_draw_list& out, vec2 screen_size) = 0;
};

}  // namespace engine
