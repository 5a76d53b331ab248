#pragma once
// The scene's surroundings: fog and ambient light (scene-wide settings, also read from a scene
// file's "settings": {"fog": {"enabled": true, "colour": "#8090a0", "start": 20, "end": 150},
// "ambient": "#404040"}), the sky dome that follows the hour of the day, and the wind zone.
#include "engine/core/colour.h"
#include "engine/core/math.h"
#include "engine/render/registration.h"
#include "engine/scene/component.h"

namespace engine {

struct render_settings {
    bool fog = false;
    colour fog_colour{0.5f, 0.5f, 0.5f, 1.0f};
    float fog_start = 0.0f;  // units from the camera; linear fog only
    float fog_end = 300.0f;
    colour ambient_light{0.21f, 0.23f, 0.26f, 1.0f};

    static render_settings& current();
    void reset() { *this = render_settings{}; }
};

struct sky_colours {
    colour top, horizon, ground, ambient;
    vec3 sun_direction{0.0f, -1.0f, 0.0f};  // where sunlight travels
};

// A time-of-day sky drawn as a gradient dome behind cameras that clear to the sky.
class sky_renderer : public component {
public:
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    float hour = 12.0f;               // 0..24
    float brightness = 1.0f;          // atmosphere brightness
    float contrast = 1.5f;            // atmosphere contrast
    float cloud_coverage = 0.3f;      // 0..1
    float fogginess = 0.0f;           // 0..1: washes the sky towards the fog colour
    float ambient_multiplier = 1.0f;  // daytime ambient light
    bool drive_ambient = true;        // sets the scene's ambient light from the sky

    // The gradient for the current values.
    sky_colours colours() const;

private:
    registration registered_;
};

enum class wind_mode { directional, spherical };

class wind_zone : public component {
public:
    wind_mode mode = wind_mode::directional;
    float radius = 20.0f;
    float main = 1.0f;  // strength
    float turbulence = 1.0f;
    float pulse_magnitude = 0.5f;
    float pulse_frequency = 0.01f;

    // The wind at a point (direction times strength); zero outside a spherical zone.
    vec3 wind_at(const vec3& point) const;
};

}  // namespace engine
