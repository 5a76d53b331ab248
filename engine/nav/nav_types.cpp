/*
 * Fills the navigation build settings from a scene's JSON, starting with the defaults and
 * replacing each one that has a usable number.
 */
#include "engine/nav/nav_types.h"

#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {

// A missing or non-numeric member leaves v at the caller's default. A number out of range becomes
// the nearer limit: an agent_slope of 120 gives 89.
template <class T>
void read(const nlohmann::ordered_json& j, const char* name, T& v, T lo, T hi) {
    auto it = j.find(name);
    if (it == j.end()) return;
    if (!it->is_number()) {
        log::warn("nav settings: '", name, "' is not a number; keeping ", v);
        return;
    }
    const double got = it->get<double>();
    // Negated so that NaN fails the test as well; it then ends up as lo.
    if (!(got >= static_cast<double>(lo) && got <= static_cast<double>(hi))) {
        log::warn("nav settings: '", name, "' = ", got, " is outside ", lo, "..", hi);
        v = got > static_cast<double>(hi) ? hi : lo;
        return;
    }
    // For an integer the cast drops the fraction, so 48.7 becomes 48.
    v = static_cast<T>(got);
}

}  // namespace

nav_build_settings nav_build_settings::from_json(const nlohmann::ordered_json& nav) {
    nav_build_settings s;
    if (!nav.is_object()) {
        if (!nav.is_null()) log::warn("nav settings: expected an object");
        return s;
    }
    read(nav, "agent_radius", s.agent_radius, 0.0f, 10.0f);
    read(nav, "agent_height", s.agent_height, 0.1f, 20.0f);
    read(nav, "agent_climb", s.agent_climb, 0.0f, 10.0f);
    read(nav, "agent_slope", s.agent_slope, 0.0f, 89.0f);
    read(nav, "cell_size", s.cell_size, 0.02f, 5.0f);
    read(nav, "cell_height", s.cell_height, 0.01f, 5.0f);
    read(nav, "tile_size", s.tile_size, 16, 256);
    return s;
}

}  // namespace engine
