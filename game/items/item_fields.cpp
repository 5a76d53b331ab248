/*
 * Reads numbers and categories out of slash-separated item values, where bad text ends in 0, a
 * fallback or a bound. count_of relies on third_part, which relies on read_number.
 */
#include "game/items/item_fields.h"

#include <cmath>
#include <limits>

namespace game::item_fields {

int read_number(std::string_view field) {
    long long n = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
        // Capped at each digit, so n * 10 fits a long long however long the field is.
        if (n > std::numeric_limits<int>::max()) n = std::numeric_limits<int>::max();
    }
    return static_cast<int>(n);
}

int third_part(std::string_view value, int fallback) {
    if (value.size() <= 5) return fallback;
    std::size_t start = 0;
    // Skips two slashes: "30001/2/7" goes on to read "7", while "30001/2" returns the fallback.
    for (int i = 0; i < 2; ++i) {
        const std::size_t slash = value.find('/', start);
        if (slash == std::string_view::npos) return fallback;
        start = slash + 1;
    }
    const std::size_t end = value.find('/', start);
    return read_number(
        value.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

int count_of(std::string_view value, int fallback) {
    // The fallback is clamped too, so -1 comes back as 0.
    return std::clamp(third_part(value, fallback), 0, stack_max);
}

std::string category_or(std::string_view value, std::size_t min_length,
                        std::string_view short_value) {
    if (value.size() < min_length) return std::string(short_value);
    return std::string(value.substr(0, 3));
}

int round_even(double v) {
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(v);
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

}  // namespace game::item_fields
