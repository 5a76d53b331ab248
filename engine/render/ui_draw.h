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
    vec4 clip_rect{0.0f};                       // x, y, width, height in pixels
    float depth[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // corners' depth (-1 near .. 1 far), world UI only
};

struct ui_draw_list {
    std::vector<ui_quad> quads;
    void clear() { quads.clear(); }
};

// A canvas placed in the world: its quads in canvas units (corners x, y in the canvas's plane)
// and the matrix that carries them into the world.
struct world_ui_sheet {
    mat4 to_world{1.0f};
    int layer = 0;  // of the canvas's object, for the cameras' culling masks
    ui_draw_list quads;
};

// Carries a sheet's quads into a view's pixels (origin bottom left of the viewport) with their
// depth, as seen through `view_projection`. Quads with a corner behind the eye are left out.
void project_world_ui(const world_ui_sheet& sheet, const mat4& view_projection, vec2 viewport,
                      ui_draw_list& out);

// A source of UI (a canvas). Sources draw in the order of `sort_key` (lower first).
class ui_source {
public:
    virtual ~ui_source() = default;
    // The camera the canvas draws over; null draws over the whole screen after every camera.
    virtual camera* ui_camera() const { return nullptr; }
    virtual int sort_key() const { return 0; }
    // Appends this canvas's quads for a screen of the given size.
    virtual void build_ui(ui_draw_list& out, vec2 screen_size) = 0;
    // Appends the sheets of the canvases placed in the world.
    virtual void build_world_ui(std::vector<world_ui_sheet>& /*out*/) {}
};

}  // namespace engine
