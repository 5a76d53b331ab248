/*
 * Derives the sky's gradient, ambient light and sun direction from the hour of the day, gives the
 * wind at a point, and holds the scene-wide fog and ambient settings as one shared object. A sky
 * registers with its world's render system while enabled and leaves it when disabled or destroyed.
 * Its colours are computed afresh on each call and read the fog colour from the shared settings.
 */
#include "engine/render/environment.h"

#include <algorithm>
#include <cmath>

#include "engine/core/statics.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"

namespace engine {

render_settings& render_settings::current() {
    static render_settings s;
    return s;
}

namespace {
const bool settings_reset = statics::on_reset([] { render_settings::current().reset(); });
}  // namespace

void sky_renderer::on_enable() {
    if (registered_.on) return;
    world().system<render_system>().add(this);
    registered_.on = true;
}

void sky_renderer::on_disable() {
    if (!registered_.on) return;
    // The lookup may find no render system, and then there is nothing to leave.
    if (auto* s = world().find_system<render_system>()) s->remove(this);
    registered_.on = false;
}

void sky_renderer::on_destroy() { on_disable(); }

namespace {
colour mix(const colour& a, const colour& b, float t) { return lerp(a, b, t); }
}  // namespace

sky_colours sky_renderer::colours() const {
    // The sun climbs from 6 h to its top at 12 h and sets at 18 h; elevation in -1..1.
    const float h = std::fmod(std::fmod(hour, 24.0f) + 24.0f, 24.0f);
    const float angle = (h - 6.0f) / 12.0f * pi;  // 0 at sunrise, pi at sunset
    const float elevation = std::sin(angle);
    // Day starts before sunrise: 0.3 at elevation 0, full from about 0.23 and zero below -0.1.
    // Dusk is strongest at elevation 0 and gone at 0.25 either way.
    const float day = std::clamp(elevation * 3.0f + 0.3f, 0.0f, 1.0f);
    // Low sun reddens the horizon.
    const float dusk = std::clamp(1.0f - std::abs(elevation) * 4.0f, 0.0f, 1.0f);

    const colour night_top{0.01f, 0.02f, 0.06f, 1}, night_horizon{0.04f, 0.06f, 0.12f, 1};
    const colour day_top{0.22f, 0.45f, 0.85f, 1}, day_horizon{0.70f, 0.82f, 0.95f, 1};
    const colour dusk_horizon{0.95f, 0.55f, 0.30f, 1};

    sky_colours c;
    c.top = mix(night_top, day_top, day);
    c.horizon = mix(mix(night_horizon, day_horizon, day), dusk_horizon, dusk * 0.7f);

    // Clouds grey the sky; contrast spreads top and horizon apart about their mean.
    const colour cloud = colour{0.62f, 0.64f, 0.68f, 1} * (0.15f + 0.85f * day);
    const float cover = std::clamp(cloud_coverage, 0.0f, 1.0f);
    c.top = mix(c.top, cloud, cover * 0.8f);
    c.horizon = mix(c.horizon, cloud, cover * 0.6f);
    const colour mean = (c.top + c.horizon) * 0.5f;
    // The default contrast of 1.5 gives k = 1 and changes nothing; 0 collapses both colours to
    // their mean.
    const float k = std::max(0.0f, contrast) / 1.5f;
    c.top = mean + (c.top - mean) * k;
    c.horizon = mean + (c.horizon - mean) * k;
    const float fog = std::clamp(fogginess, 0.0f, 1.0f);
    const colour fog_colour = render_settings::current().fog_colour;
    c.top = mix(c.top, fog_colour, fog);
    c.horizon = mix(c.horizon, fog_colour, fog);
    c.top = c.top * brightness;
    c.horizon = c.horizon * brightness;
    c.top.a = c.horizon.a = 1.0f;
    c.ground = c.horizon * 0.45f;
    c.ground.a = 1.0f;
    c.ambient = mix(c.horizon, c.top, 0.5f) * (0.35f + 0.3f * day * ambient_multiplier);
    c.ambient.a = 1.0f;

    // Sunlight travels from the sun: east (+x) at dawn, overhead at noon.
    const vec3 to_sun = glm::normalize(vec3(std::cos(angle), std::sin(angle), 0.25f));
    c.sun_direction = -to_sun;
    return c;
}

vec3 wind_zone::wind_at(const vec3& p) const {
    if (mode == wind_mode::directional) return transform().forward() * main;
    const vec3 d = p - transform().position();
    const float dist = glm::length(d);
    // The centre has no direction and would divide by zero. Strength falls linearly: with radius
    // 20, a point 5 away gets 0.75 of main.
    if (dist > radius || dist <= 0.0f) return vec3(0.0f);
    return d / dist * main * (1.0f - dist / radius);
}

}  // namespace engine
