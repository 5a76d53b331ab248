#pragma once
// Colours as game code and content write them: four floats, nominally 0..1, not clamped
// (lighting maths may go past 1). A plain struct rather than a vec4 so fields read r, g, b, a;
// to_vec4 / to_colour convert for the renderer and the maths helpers. colour{1, 0, 0} is opaque
// red: alpha defaults to 1.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

struct colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    static const colour white, black, clear, red, green, blue, yellow, cyan, magenta, grey;

    friend bool operator==(const colour&, const colour&) = default;
};

inline constexpr colour colour::white{1, 1, 1, 1};
inline constexpr colour colour::black{0, 0, 0, 1};
inline constexpr colour colour::clear{0, 0, 0, 0};
inline constexpr colour colour::red{1, 0, 0, 1};
inline constexpr colour colour::green{0, 1, 0, 1};
inline constexpr colour colour::blue{0, 0, 1, 1};
inline constexpr colour colour::yellow{1, 1, 0, 1};
inline constexpr colour colour::cyan{0, 1, 1, 1};
inline constexpr colour colour::magenta{1, 0, 1, 1};
inline constexpr colour colour::grey{0.5f, 0.5f, 0.5f, 1};

inline vec4 to_vec4(const colour& c) { return vec4(c.r, c.g, c.b, c.a); }
inline colour to_colour(const vec4& v) { return colour{v.x, v.y, v.z, v.w}; }

// Channel by channel, alpha included.
colour operator+(const colour& x, const colour& y);
colour operator-(const colour& x, const colour& y);
colour operator*(const colour& x, const colour& y);  // tinting
colour operator*(const colour& c, float k);
colour operator*(float k, const colour& c);
colour operator/(const colour& c, float k);

// t clamped to 0..1, alpha included.
colour lerp(const colour& x, const colour& y, float t);
colour lerp_unclamped(const colour& x, const colour& y, float t);

// "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (hex digits in either case; alpha 1 when absent),
// or one of the names red, green, blue, white, black, yellow, cyan, magenta, grey / gray and
// clear in any case, which give the constants above. Anything else is nullopt.
std::optional<colour> parse_html_colour(std::string_view text);

// "RRGGBB", or "RRGGBBAA" with alpha, upper-case and without "#". Channels are clamped to 0..1
// and scaled to 0..255 rounding half to even.
std::string to_html(const colour& c, bool alpha);

}  // namespace engine
