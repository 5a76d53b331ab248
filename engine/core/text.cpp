/*
 * Handles UTF-8 text, simple case mapping, splitting and number conversion, without using the
 * locale. Decoding rests on one strict sequence check: validation stops at its first failure,
 * sanitising and code point reading replace each bad stretch, and the counting and slicing helpers
 * step through the same reader, so their indexes agree. Case conversion reads a code point, maps
 * it and appends it again. Number parsing trims ASCII space, demands that the whole remainder fits
 * the grammar and returns an empty optional otherwise.
 */
#include "engine/core/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Length of the well-formed sequence at s[pos], or 0 with `bad` set to the length of the
// maximal ill-formed subpart (Unicode table 3-7 gives the second-byte ranges).
std::size_t sequence_length(std::string_view s, std::size_t pos, char32_t& cp, std::size_t& bad) {
    // Callers guarantee pos < s.size(). On failure bad is at least 1, so a loop that skips it
    // always advances; cp may then hold a partial value and must not be used.
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        // The narrowed second byte keeps out overlong forms (after 0xE0 and 0xF0), surrogates
        // (after 0xED) and values above 0x10FFFF (after 0xF4).
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        bad = 1;
        return 0;
    }
    for (std::size_t i = 1; i <= need; ++i) {
        if (pos + i >= s.size()) {
            // The bytes accepted so far form the bad stretch. E2 82 at the end of the text gives
            // 2, while E0 80 gives 1 because 0x80 is below the raised minimum 0xA0.
            bad = i;
            return 0;
        }
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if (b < lo || b > hi) {
            bad = i;
            return 0;
        }
        // Just the second byte has a special range; later ones take any continuation byte.
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
    }
    return need + 1;
}

bool in(char32_t cp, char32_t a, char32_t b) { return cp >= a && cp <= b; }
bool odd(char32_t cp) { return (cp & 1) != 0; }

// Greek letters whose case partner is not at a fixed distance.
struct case_pair {
    char32_t from, to;
};
// Several entries go one way: final sigma 0x3C2 and ordinary sigma 0x3C3 both become 0x3A3, which
// lowers to 0x3C3, so upper then lower need not restore the text.
constexpr case_pair greek_upper[] = {{0x3AC, 0x386}, {0x3C2, 0x3A3}, {0x3CC, 0x38C}, {0x3D0, 0x392},
                                     {0x3D1, 0x398}, {0x3D5, 0x3A6}, {0x3D6, 0x3A0}, {0x3D7, 0x3CF},
                                     {0x3F0, 0x39A}, {0x3F1, 0x3A1}, {0x3F2, 0x3F9}, {0x3F3, 0x37F},
                                     {0x3F5, 0x395}, {0x3F8, 0x3F7}, {0x3FB, 0x3FA}};
constexpr case_pair greek_lower[] = {{0x37F, 0x3F3}, {0x386, 0x3AC}, {0x38C, 0x3CC},
                                     {0x3CF, 0x3D7}, {0x3F4, 0x3B8}, {0x3F7, 0x3F8},
                                     {0x3F9, 0x3F2}, {0x3FA, 0x3FB}};

// Returns 0 for no match, which is unambiguous because neither table maps to 0.
template <std::size_t N>
char32_t lookup(const case_pair (&table)[N], char32_t c) {
    for (const case_pair& p : table)
        if (p.from == c) return p.to;
    return 0;
}

// Malformed stretches reach f as replacement_char, so they do not survive the mapping. The reserve
// is just a hint, as a mapped character may take a different number of bytes.
template <class F>
std::string map_code_points(std::string_view s, F f) {
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) append_utf8(out, f(next_code_point(s, pos)));
    return out;
}

// ASCII whitespace only; a no-break space is not trimmed. No byte of a multi-byte UTF-8 sequence
// can match.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Checks the float grammar on trimmed text and tells whether the magnitude is at least 1, so an
// out-of-range result can be told apart as overflow or underflow.
bool float_grammar(std::string_view s, bool& at_least_one) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // With the exponent added, a positive order means a magnitude of at least 1: "123" has order
    // 3, "0.5" has 0 and "0.001" has -2, so "0.001e3" ends at 1 and counts as at least 1.
    long order = 0;  // decimal position of the first significant digit, relative to the point
    bool significant = false, any_digit = false;
    for (; i < s.size() && is_digit(s[i]); ++i) {
        any_digit = true;
        if (s[i] != '0') significant = true;
        if (significant) ++order;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (; i < s.size() && is_digit(s[i]); ++i) {
            any_digit = true;
            if (!significant && s[i] != '0') significant = true;
            if (!significant) --order;
        }
    }
    // "5." and ".5" pass, but a lone "." or sign does not.
    if (!any_digit) return false;
    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        if (i == s.size() || !is_digit(s[i])) return false;
        for (; i < s.size() && is_digit(s[i]); ++i)
            exponent = std::min(exponent * 10 + (s[i] - '0'), 1000000L);
        // The cap applied while reading keeps a very long exponent from overflowing long.
        if (negative) exponent = -exponent;
    }
    at_least_one = significant && order + exponent > 0;
    return i == s.size();
}

// The grammar check comes first because from_chars would also accept words such as "inf" and
// "nan".
template <class T>
std::optional<T> parse_real(std::string_view s) {
    s = trim(s);
    bool at_least_one = false;
    if (!float_grammar(s, at_least_one)) return std::nullopt;
    // The grammar requires a digit, so s is not empty here. The sign is removed because from_chars
    // rejects a leading '+'; a minus is applied again at the end, which also keeps negative zero.
    const bool negative = s.front() == '-';
    if (s.front() == '+' || s.front() == '-') s.remove_prefix(1);
    T v{};
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow fails but underflow becomes zero: as a float, "1e60" gives no value and "1e-60"
        // gives 0.
        if (at_least_one) return std::nullopt;
        v = T(0);
    } else if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    return negative ? -v : v;
}

// Gives the shortest digits that read back as the same T, so 0.1f prints as "0.1" rather than its
// longer double expansion. Infinities and NaN print as "0".
template <class T>
std::string format_shortest(T v) {
    if (!std::isfinite(v)) return "0";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

bool is_valid_utf8(std::string_view s) {
    std::size_t pos = 0;
    while (pos < s.size()) {
        // A shortcut for ASCII; sequence_length would also accept this byte with length 1.
        if (static_cast<unsigned char>(s[pos]) < 0x80) {
            ++pos;
            continue;
        }
        char32_t cp = 0;
        std::size_t bad = 0;
        const std::size_t n = sequence_length(s, pos, cp, bad);
        if (n == 0) return false;
        pos += n;
    }
    return true;
}

// Well-formed sequences are copied byte for byte, and each bad stretch becomes one
// replacement_char: E2 82 41 gives the replacement followed by 'A'.
std::string sanitize_utf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) {
        char32_t cp = 0;
        std::size_t bad = 0;
        const std::size_t n = sequence_length(s, pos, cp, bad);
        if (n == 0) {
            append_utf8(out, replacement_char);
            pos += bad;
        } else {
            out.append(s.substr(pos, n));
            pos += n;
        }
    }
    return out;
}

char32_t next_code_point(std::string_view s, std::size_t& pos) {
    // pos does not move at the end, so loops must test it against the size themselves. The result
    // alone cannot tell the end, a bad stretch and a real replacement_char apart.
    if (pos >= s.size()) return replacement_char;
    char32_t cp = 0;
    std::size_t bad = 0;
    const std::size_t n = sequence_length(s, pos, cp, bad);
    if (n == 0) {
        pos += bad;
        return replacement_char;
    }
    pos += n;
    return cp;
}

void append_utf8(std::string& out, char32_t cp) {
    // Surrogates and values past the Unicode limit have no UTF-8 form, so they are replaced and
    // the appended bytes are always well formed.
    if (cp > 0x10FFFF || in(cp, 0xD800, 0xDFFF)) cp = replacement_char;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // For example, 0x20AC splits into 2, 0x02 and 0x2C and is written as E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string encode_utf8(char32_t cp) {
    std::string out;
    append_utf8(out, cp);
    return out;
}

std::string encode_utf8(std::u32string_view cps) {
    std::string out;
    out.reserve(cps.size());
    for (char32_t cp : cps) append_utf8(out, cp);
    return out;
}

std::u32string decode_utf8(std::string_view s) {
    std::u32string out;
    // Every code point uses at least one byte, so the byte count is enough room.
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) out += next_code_point(s, pos);
    return out;
}

// A bad stretch counts as one, so the result equals the length of decode_utf8.
std::size_t utf8_length(std::string_view s) {
    std::size_t n = 0, pos = 0;
    while (pos < s.size()) {
        next_code_point(s, pos);
        ++n;
    }
    return n;
}

// start and count are in code points, and both stop at the end of the text. The bytes between are
// copied unchanged, malformed ones included, unlike in decode_utf8.
std::string utf8_substr(std::string_view s, std::size_t start, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < start && pos < s.size(); ++i) next_code_point(s, pos);
    const std::size_t from = pos;
    for (std::size_t i = 0; i < count && pos < s.size(); ++i) next_code_point(s, pos);
    return std::string(s.substr(from, pos - from));
}

// Maps one code point to one, so 0xDF, whose full uppercase is two letters, stays as it is.
// Characters outside the handled Latin, Greek and Cyrillic ranges are returned unchanged.
char32_t to_upper(char32_t c) {
    if (c < 0x80) return in(c, 'a', 'z') ? c - 0x20 : c;
    if (c < 0x100) {
        if (c == 0xB5) return 0x39C;
        if (c == 0xFF) return 0x178;
        // 0xF7 is the division sign, sitting among the letters.
        if (in(c, 0xE0, 0xFE) && c != 0xF7) return c - 0x20;
        return c;
    }
    if (c < 0x180) {
        if (c == 0x131) return 'I';
        if (c == 0x17F) return 'S';
        if ((in(c, 0x100, 0x12F) || in(c, 0x132, 0x137) || in(c, 0x14A, 0x177)) && odd(c))
            return c - 1;
        // In these two runs the capitals are the odd values, the reverse of the runs above.
        if ((in(c, 0x139, 0x148) || in(c, 0x179, 0x17E)) && !odd(c)) return c - 1;
        return c;
    }
    if (c == 0x345) return 0x399;
    if (in(c, 0x370, 0x3FF)) {
        // The table must come before the ranges: 0x3C2 also lies in 0x3B1..0x3CB, where the shift
        // would give the unassigned 0x3A2.
        if (const char32_t m = lookup(greek_upper, c)) return m;
        if (c == 0x371 || c == 0x373 || c == 0x377) return c - 1;
        if (in(c, 0x37B, 0x37D)) return c + 0x82;
        if (in(c, 0x3AD, 0x3AF)) return c - 37;
        if (in(c, 0x3B1, 0x3CB)) return c - 0x20;
        if (in(c, 0x3CD, 0x3CE)) return c - 63;
        if (in(c, 0x3D9, 0x3EF) && odd(c)) return c - 1;
        return c;
    }
    if (in(c, 0x400, 0x52F)) {
        if (in(c, 0x430, 0x44F)) return c - 0x20;
        if (in(c, 0x450, 0x45F)) return c - 0x50;
        if (c == 0x4CF) return 0x4C0;
        if ((in(c, 0x461, 0x481) || in(c, 0x48B, 0x4BF) || in(c, 0x4D1, 0x52F)) && odd(c))
            return c - 1;
        // Parity is reversed here because 0x4C0 pairs with 0x4CF, shifting the pairs between them
        // by one.
        if (in(c, 0x4C2, 0x4CE) && !odd(c)) return c - 1;
        return c;
    }
    return c;
}

char32_t to_lower(char32_t c) {
    if (c < 0x80) return in(c, 'A', 'Z') ? c + 0x20 : c;
    // 0xD7 is the multiplication sign, not a letter.
    if (c < 0x100) return in(c, 0xC0, 0xDE) && c != 0xD7 ? c + 0x20 : c;
    if (c < 0x180) {
        if (c == 0x130) return 'i';
        if (c == 0x178) return 0xFF;
        if ((in(c, 0x100, 0x12F) || in(c, 0x132, 0x137) || in(c, 0x14A, 0x177)) && !odd(c))
            return c + 1;
        if ((in(c, 0x139, 0x148) || in(c, 0x179, 0x17E)) && odd(c)) return c + 1;
        return c;
    }
    if (in(c, 0x370, 0x3FF)) {
        if (const char32_t m = lookup(greek_lower, c)) return m;
        if (c == 0x370 || c == 0x372 || c == 0x376) return c + 1;
        if (in(c, 0x388, 0x38A)) return c + 37;
        if (in(c, 0x38E, 0x38F)) return c + 63;
        // 0x3A2 is unassigned; shifting it would produce final sigma.
        if (in(c, 0x391, 0x3AB) && c != 0x3A2) return c + 0x20;
        if (in(c, 0x3D8, 0x3EF) && !odd(c)) return c + 1;
        if (in(c, 0x3FD, 0x3FF)) return c - 0x82;
        return c;
    }
    if (in(c, 0x400, 0x52F)) {
        if (in(c, 0x400, 0x40F)) return c + 0x50;
        if (in(c, 0x410, 0x42F)) return c + 0x20;
        if (c == 0x4C0) return 0x4CF;
        if ((in(c, 0x460, 0x480) || in(c, 0x48A, 0x4BE) || in(c, 0x4D0, 0x52E)) && !odd(c))
            return c + 1;
        if (in(c, 0x4C1, 0x4CD) && odd(c)) return c + 1;
        return c;
    }
    return c;
}

std::string to_upper_utf8(std::string_view s) {
    return map_code_points(s, [](char32_t c) { return to_upper(c); });
}

std::string to_lower_utf8(std::string_view s) {
    return map_code_points(s, [](char32_t c) { return to_lower(c); });
}

// The trimming functions return views into the caller's text, which must outlive them.
std::string_view trim_start(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view trim_end(std::string_view s) {
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view trim(std::string_view s) { return trim_end(trim_start(s)); }

std::vector<std::string> split(std::string_view s, char sep) {
    // The view of the local sep is enough, since the pieces returned are owned strings.
    return split(s, std::string_view(&sep, 1));
}

// Empty pieces are kept, so n separators give n + 1 pieces: "a,,b," on ',' gives "a", "", "b" and
// "". Empty text gives one empty piece.
std::vector<std::string> split(std::string_view s, std::string_view sep) {
    std::vector<std::string> out;
    // An empty separator is found at every position without moving from, so the loop below would
    // never end.
    if (sep.empty()) {
        out.emplace_back(s);
        return out;
    }
    std::size_t from = 0;
    for (std::size_t at = s.find(sep); at != std::string_view::npos; at = s.find(sep, from)) {
        out.emplace_back(s.substr(from, at - from));
        from = at + sep.size();
    }
    out.emplace_back(s.substr(from));
    return out;
}

// Scans left to right and does not search inserted text again, so "aaa" with "aa" replaced by "a"
// gives "aa", and a replacement containing from still terminates.
std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    for (std::size_t at = s.find(from); at != std::string_view::npos; at = s.find(from, pos)) {
        out.append(s.substr(pos, at - pos));
        out.append(to);
        pos = at + from.size();
    }
    out.append(s.substr(pos));
    return out;
}

std::optional<int> parse_int(std::string_view s) {
    s = trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Catches blank text as well as a sign on its own.
    if (s.empty()) return std::nullopt;
    // Accumulated as a negative number, which reaches INT_MIN without overflowing.
    constexpr long long lowest = std::numeric_limits<int>::min();
    long long v = 0;
    for (char c : s) {
        if (!is_digit(c)) return std::nullopt;
        v = v * 10 - (c - '0');
        // Checking after each digit keeps v small enough that the next multiplication cannot
        // overflow long long.
        if (v < lowest) return std::nullopt;
    }
    if (!negative) {
        v = -v;
        // "2147483648" gets through the loop, as its negative is INT_MIN, and is refused here
        // unless it had a minus.
        if (v > std::numeric_limits<int>::max()) return std::nullopt;
    }
    return static_cast<int>(v);
}

std::optional<float> parse_float(std::string_view s) { return parse_real<float>(s); }
std::optional<double> parse_double(std::string_view s) { return parse_real<double>(s); }

int parse_int_or(std::string_view s, int fallback) { return parse_int(s).value_or(fallback); }
// The fallback covers malformed and overflowing text; underflow still yields zero.
float parse_float_or(std::string_view s, float fallback) {
    return parse_float(s).value_or(fallback);
}
double parse_double_or(std::string_view s, double fallback) {
    return parse_double(s).value_or(fallback);
}

std::string format_float(float v) { return format_shortest(v); }
std::string format_double(double v) { return format_shortest(v); }

// Rounds the float's exact value, not its short decimal form: 2.675f lies just below 2.675 and
// gives "2.67" with two decimals, where round_to gives 2.68.
std::string format_fixed(float v, int decimals) {
    // The limit also bounds the output: a sign, at most 39 integer digits, the point and 50
    // decimals fit the buffer.
    decimals = std::clamp(decimals, 0, 50);
    if (!std::isfinite(v)) v = 0.0f;
    // A float widens to double exactly, and to_chars rounds the exact value half to even.
    char buf[128];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v),
                                 std::chars_format::fixed, decimals);
    std::string out(buf, r.ptr);
    // Drops the minus when no nonzero digit is left, so -0.001f with two decimals gives "0.00".
    if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
    return out;
}

}  // namespace engine
