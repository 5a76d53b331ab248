#pragma once
// Text helpers the whole engine shares: UTF-8 checking and repair, code points, case mapping,
// trimming and splitting, and the lenient number parsing and exact number printing that data
// files, saves and labels rely on. Nothing here throws on bad input.
//
// starts_with / ends_with are std::string_view members in C++20; use those.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr char32_t replacement_char = U'\uFFFD';

// UTF-8 as Unicode defines it: no overlong forms, no surrogates, nothing past U+10FFFF.
bool is_valid_utf8(std::string_view s);
// Each maximal ill-formed subsequence becomes one U+FFFD (the Unicode recommended practice), so
// a damaged name stays readable and its length stays close to what was meant.
std::string sanitize_utf8(std::string_view s);

// Reads the code point at `pos` and moves `pos` past it. An ill-formed sequence reads as U+FFFD
// and moves past its maximal subpart (at least one byte). At the end, returns U+FFFD and leaves
// `pos` as it is.
char32_t next_code_point(std::string_view s, std::size_t& pos);
// Surrogates and values past U+10FFFF are written as U+FFFD.
void append_utf8(std::string& out, char32_t cp);
std::string encode_utf8(char32_t cp);
std::string encode_utf8(std::u32string_view cps);
std::u32string decode_utf8(std::string_view s);

// Counts and cuts by code points; each ill-formed subpart counts as one, as sanitize_utf8 would
// replace it. utf8_substr copies the bytes as they stand and clamps to the end of the text.
std::size_t utf8_length(std::string_view s);
std::string utf8_substr(std::string_view s, std::size_t start,
                        std::size_t count = std::string_view::npos);

// Simple (one to one) Unicode case mapping for ASCII, Latin-1 Supplement, Latin Extended-A,
// Greek and Coptic, and Cyrillic (with its supplement). Other scripts pass through, and so do
// letters whose upper case is two letters (ß stays ß). Lower-casing Σ always gives σ, also at
// the end of a word. Ill-formed bytes are replaced as sanitize_utf8 does.
char32_t to_upper(char32_t cp);
char32_t to_lower(char32_t cp);
std::string to_upper_utf8(std::string_view s);
std::string to_lower_utf8(std::string_view s);

// ASCII white space: space, \t, \n, \v, \f, \r. The result views `s`.
std::string_view trim(std::string_view s);
std::string_view trim_start(std::string_view s);
std::string_view trim_end(std::string_view s);
// Every separator splits, so empty pieces stay: "a,,b" -> {"a", "", "b"}, "" -> {""}.
// An empty separator gives the whole text as one piece.
std::vector<std::string> split(std::string_view s, char sep);
std::vector<std::string> split(std::string_view s, std::string_view sep);
// Replaces left to right, without rescanning replaced text. An empty `from` changes nothing.
std::string replace_all(std::string_view s, std::string_view from, std::string_view to);

// Lenient parsing of numbers from data: optional white space around, an optional sign, decimal
// digits. Floats also take a fraction ("1.5", ".5", "5.") and an exponent ("1e3", "2E-4").
// Anything else is nullopt: empty text, trailing junk, hex, "inf", "nan", a value past the
// type's range. A float too small to represent reads as (signed) zero.
std::optional<int> parse_int(std::string_view s);
std::optional<float> parse_float(std::string_view s);
std::optional<double> parse_double(std::string_view s);
int parse_int_or(std::string_view s, int fallback);
float parse_float_or(std::string_view s, float fallback);
double parse_double_or(std::string_view s, double fallback);

// Shortest text that reads back to the same value: 0.1f -> "0.1", 1.0f -> "1", 1e20f ->
// "1e+20", -0.0f -> "-0". Non-finite values print as "0" so files and labels stay numbers.
std::string format_float(float v);
std::string format_double(double v);
// Fixed decimals for display, rounded half to even on the value the float really holds:
// format_fixed(2.5f, 0) -> "2", format_fixed(0.125f, 2) -> "0.12" (0.125 is exact), but
// format_fixed(2.675f, 2) -> "2.67" because 2.675f is 2.67499995... A result that rounds to
// zero has no minus sign. Non-finite values print as zero; decimals are clamped to 0..50.
std::string format_fixed(float v, int decimals);

}  // namespace engine
