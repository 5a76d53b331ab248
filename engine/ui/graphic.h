#pragma once
// What a canvas draws: images, raw images and text labels. A graphic is a pointer target when
// raycast_target is on and no canvas group above it stops pointers. Rendering comes from the
// backend; here a graphic is data.
#include <memory>
#include <string>

#include "engine/core/colour.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class texture_base;

class graphic : public component {
public:
    engine::colour colour = engine::colour::white;
    bool raycast_target = true;

    // Changes alpha only, keeping the colour channels.
    void set_alpha(float a) { colour.a = a; }
    // Alpha as drawn: the colour's times the canvas groups above.
    float drawn_alpha() const;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
};

class image : public graphic {
public:
    enum class kind { simple, sliced, tiled, filled };
    std::string sprite;  // content path of the sprite, empty for a plain rectangle
    kind type = kind::simple;
    float fill_amount = 1.0f;  // 0..1, for filled images
    bool preserve_aspect = false;

    void set_fill_amount(float f) { fill_amount = clamp01(f); }
};

class raw_image : public graphic {
public:
    std::string texture;                   // content path of the texture
    vec4 uv_rect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height in texture units
    // A texture made at run time (a photo, a preview); shown instead of the path's.
    std::shared_ptr<const texture_base> runtime_texture;
};

}  // namespace engine
