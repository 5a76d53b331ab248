#pragma once
// Full-screen effects on a camera, switched on and off by enabling the component; the backend
// applies the enabled ones in component order after the camera's view is drawn.
#include <vector>

#include "engine/scene/component.h"

namespace engine {

struct effect_data;

class image_effect : public component {
public:
    virtual effect_data describe() const = 0;
};

class grayscale_effect : public image_effect {
public:
    float amount = 1.0f;  // 0 colour .. 1 grey
    effect_data describe() const override;
};

class blur_effect : public image_effect {
public:
    int iterations = 3;
    float blur_spread = 0.6f;  // pixels per iteration step
    effect_data describe() const override;
};

class tilt_shift_effect : public image_effect {
public:
    float focus = 0.5f;          // centre of the sharp band, 0 bottom .. 1 top
    float blur_area = 0.2f;      // half height of the sharp band
    float max_blur_size = 4.0f;  // pixels
    effect_data describe() const override;
};

// The enabled effects on the object, in component order.
std::vector<effect_data> effects_of(const object& o);

}  // namespace engine
