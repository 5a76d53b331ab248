#pragma once
// A canvas: the root of a tree of UI objects drawn over the screen. Its scaler maps canvas
// units to pixels; the game lays out against a 1920 x 1080 reference. Canvases draw in
// sort order (lower first, ties in the order they were enabled), and inside a canvas later
// siblings draw over earlier ones.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class canvas : public component {
public:
    enum class mode { screen_space_overlay, screen_space_camera, world_space };
    mode render_mode = mode::screen_space_overlay;
    int sort_order = 0;
    bool pixel_perfect = false;

    // Screen pixels per canvas unit, from the scaler on this object (1 without one).
    float scale_factor() const;
    // True when no canvas sits above this one.
    bool is_root() const;

    void on_enable() override;
    void on_disable() override;
};

class canvas_scaler : public component {
public:
    enum class scale_mode { constant_pixel_size, scale_with_screen_size };
    enum class match_mode { match_width_or_height, expand, shrink };
    scale_mode ui_scale_mode = scale_mode::scale_with_screen_size;
    float scale_factor = 1.0f;  // constant pixel size only
    vec2 reference_resolution{1920.0f, 1080.0f};
    match_mode screen_match_mode = match_mode::match_width_or_height;
    float match_width_or_height = 0.0f;  // 0 follows the width, 1 the height

    float factor_for(vec2 screen_size) const;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
};

}  // namespace engine
