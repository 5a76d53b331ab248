/*
 * Does channel-wise arithmetic on colours and converts them to and from text. Blending goes
 * through vec4, so it shares the maths helpers' handling of the ends. Parsing splits on the first
 * character: with a "#" the digits are read, otherwise the text is looked up in a table of names.
 * Writing clamps each channel, so colours brighter than 1 do not survive a round trip.
 */
#include "engine/core/colour.h"

#include <array>
#include <cmath>

namespace engine {

colour operator+(const colour& x, const colour& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
colour operator-(const colour& x, const colour& y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
colour operator*(const colour& x, const colour& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
colour operator*(const colour& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
colour operator*(float k, const colour& c) { return c * k; }
colour operator/(const colour& c, float k) { return {c.r / k, c.g / k, c.b / k, c.a / k}; }

colour lerp(const colour& x, const colour& y, float t) {
    return to_colour(lerp(to_vec4(x), to_vec4(y), t));
}
colour lerp_unclamped(const colour& x, const colour& y, float t) {
    return to_colour(lerp_unclamped(to_vec4(x), to_vec4(y), t));
}

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Lowers the case of the first text only, so the second must already be lower-case, as the names
// in the table are.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

std::optional<colour> named_colour(std::string_view text) {
    struct entry {
        std::string_view name;
        colour c;
    };
    static constexpr std::array<entry, 11> names{{
        {"red", colour::red},
        {"green", colour::green},
        {"blue", colour::blue},
        {"white", colour::white},
        {"black", colour::black},
        {"yellow", colour::yellow},
        {"cyan", colour::cyan},
        {"magenta", colour::magenta},
        {"grey", colour::grey},
        {"gray", colour::grey},
        {"clear", colour::clear},
    }};
    for (const entry& e : names) {
        if (equals_ignoring_case(text, e.name)) return e.c;
    }
    return std::nullopt;
}

}  // namespace

std::optional<colour> parse_html_colour(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.front() != '#') return named_colour(text);
    const std::string_view hex = text.substr(1);
    // Short forms have one digit per channel (F means FF), long forms two.
    const std::size_t per_channel = (hex.size() == 3 || hex.size() == 4) ? 1 : 2;
    // Other lengths, such as 5, were given two digits per channel above and must be turned away
    // before the division below.
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) {
        return std::nullopt;
    }
    // Alpha starts at 1, so forms without alpha digits come out opaque.
    std::array<float, 4> ch{0, 0, 0, 1};
    const std::size_t channels = hex.size() / per_channel;
    for (std::size_t i = 0; i < channels; ++i) {
        int v = 0;
        for (std::size_t k = 0; k < per_channel; ++k) {
            const int d = hex_digit(hex[i * per_channel + k]);
            if (d < 0) return std::nullopt;
            v = v * 16 + d;
        }
        // Times 17 repeats the digit: 8 becomes 136, which is 0x88, and F becomes 255.
        if (per_channel == 1) v *= 17;
        ch[i] = static_cast<float>(v) / 255.0f;
    }
    return colour{ch[0], ch[1], ch[2], ch[3]};
}

std::string to_html(const colour& c, bool alpha) {
    static constexpr char digits[] = "0123456789ABCDEF";
    const float channels[4] = {c.r, c.g, c.b, c.a};
    std::string out;
    const int count = alpha ? 4 : 3;
    for (int i = 0; i < count; ++i) {
        // The clamp keeps the value within 0..255, so both halves index inside the digit table. A
        // channel of 0.5 gives 127.5, which rounds to 128 and is written as "80".
        const int v = round_to_int(clamp01(channels[i]) * 255.0f);
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

}  // namespace engine
