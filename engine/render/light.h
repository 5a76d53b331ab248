#pragma once
// Lights: directional (the sun), point and spot, with intensity, range and a shadows switch.
#include "engine/core/colour.h"
#include "engine/render/material.h"
#include "engine/render/registration.h"
#include "engine/scene/component.h"

namespace engine {

enum class light_type { directional, point, spot };
enum class light_shadows { none, hard, soft };

class light : public component {
public:
    light() = default;
    light(const light& other)
        : component(other),
          type(other.type),
          color(other.color),
          intensity(other.intensity),
          range(other.range),
          spot_angle(other.spot_angle),
          shadows(other.shadows),
          shadow_strength(other.shadow_strength),
          culling_mask(other.culling_mask) {}
    light& operator=(const light&) = delete;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    light_type type = light_type::directional;
    colour color = colour::white;
    float intensity = 1.0f;
    float range = 10.0f;       // point and spot, units
    float spot_angle = 30.0f;  // full cone angle, degrees
    light_shadows shadows = light_shadows::none;
    float shadow_strength = 1.0f;
    int culling_mask = -1;

private:
    registration registered_;
};

// A texture cast onto the scene from a frustum (decals, blob shadows).
class projector : public component {
public:
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    float near_clip = 0.1f;
    float far_clip = 100.0f;
    float field_of_view = 30.0f;
    float aspect_ratio = 1.0f;
    bool orthographic = false;
    float orthographic_size = 10.0f;
    std::shared_ptr<material> mat;
    int ignore_layers = 0;

    // Maps world points into the projector's 0..1 texture space (z: 0 near .. 1 far).
    mat4 projection_matrix() const;

private:
    registration registered_;
};

}  // namespace engine
