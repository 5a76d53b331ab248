#pragma once
// The layout of a UI object inside its parent's rectangle: anchors (fractions of the parent),
// a pivot (fraction of its own rectangle), the pivot's offset from the anchors, and the size
// beyond the anchors' span. Scale and rotation about z come from the object's transform.
// Rectangles are computed from the canvas down; units are canvas units, which the canvas
// scaler maps to screen pixels (origin bottom left, y up).
#include <array>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class canvas;

struct ui_rect {
    vec2 min{0.0f};
    vec2 max{0.0f};
    vec2 size() const { return max - min; }
    vec2 center() const { return (min + max) * 0.5f; }
    bool contains(vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// A laid-out rectangle: its local rectangle (the pivot at the origin) and the affine map from
// local units to screen pixels.
struct rect_frame {
    mat3 to_screen{1.0f};
    mat3 to_local{1.0f};  // the inverse; zero when the map is degenerate (scale 0)
    ui_rect local;
    bool under_canvas = false;

    bool contains_screen_point(vec2 p) const;
    vec2 screen_point(vec2 local_point) const;
    std::array<vec2, 4> screen_corners() const;  // bottom left, top left, top right, bottom right
};

class rect_transform : public component {
public:
    vec2 anchor_min{0.5f, 0.5f};
    vec2 anchor_max{0.5f, 0.5f};
    vec2 pivot{0.5f, 0.5f};
    vec2 anchored_position{0.0f};
    vec2 size_delta{100.0f, 100.0f};

    // Computed now from the canvas down (changes made this frame are seen).
    rect_frame frame() const;
    ui_rect rect() const { return frame().local; }  // local units, pivot at the origin
    vec2 size() const { return rect().size(); }
    ui_rect screen_rect() const;  // bounding box in screen pixels
    std::array<vec2, 4> screen_corners() const { return frame().screen_corners(); }
    bool contains_screen_point(vec2 screen_point) const;

    // Makes the computed size this along one axis (0 x, 1 y), keeping the anchors.
    void set_size_with_current_anchors(int axis, float size);
    // Stretches over the whole parent.
    void stretch();

    // The layout is told (as for the graphics and groups below).
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
};

// The laid-out rectangle of any object: its rect_transform's, or the parent's whole
// rectangle for an object under a canvas without one. A root canvas covers the screen.
rect_frame frame_of(const object& o);
// The child's frame inside the parent's; rt null means "fill the parent".
rect_frame child_frame(const rect_frame& parent, const rect_transform* rt, const transform& t);
rect_frame canvas_frame(const canvas& c, vec2 screen_size);

// The screen point in the rectangle's local units (pivot at the origin); false when the
// rectangle is not under a canvas or is collapsed to nothing.
bool screen_point_to_local_point_in_rectangle(const rect_transform& rt, vec2 screen_point,
                                              vec2& local_point);

}  // namespace engine
