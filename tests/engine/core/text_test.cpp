/*
 * Checks the text helpers: UTF-8 repair and slicing, case mapping, splitting, and conversion
 * between numbers and text. The UTF-8 tests use sanitize_utf8 as the yardstick, so validity,
 * counting and decoding must agree with how it replaces bad bytes. The number tests pin the
 * parsers first, then rely on parse_float to prove that format_float loses nothing. They keep no
 * state between them.
 */
#include "engine/core/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace engine {
namespace {

// The three UTF-8 bytes of U+FFFD, the replacement character.
const std::string fffd = "\xEF\xBF\xBD";

TEST(Utf8Test, SanitizeReplacesEachMaximalIllFormedPart) {
    struct row {
        std::string in, out;
    };
    // E6 97 could begin a real character, so the pair gets one replacement; ED A0 could not, so
    // each byte of the surrogate gets its own. The literal with FF is split because a hex escape
    // would take the following b as another digit. The last row gives its length, as the text
    // would otherwise end at the NUL, which must be kept.
    const row rows[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xE6\x97\xA5\xF0\x9F\x98\x80", "caf\xC3\xA9 \xE6\x97\xA5\xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         "a" + fffd + "b"},
        {"\xC3", fffd},  // cut short at the end
        {"\xE6\x97"
         "x",
         fffd + "x"},                                     // a truncated sequence is one part
        {"\xC0\xAF", fffd + fffd},                        // overlong '/'
        {"\xED\xA0\x80", fffd + fffd + fffd},             // a surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // past U+10FFFF
        {"\x80\x80", fffd + fffd},                        // lone continuation bytes
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const row& r : rows) {
        EXPECT_EQ(sanitize_utf8(r.in), r.out) << r.in;
        // Text is valid exactly when repair leaves it unchanged.
        EXPECT_EQ(is_valid_utf8(r.in), r.in == r.out) << r.in;
        EXPECT_TRUE(is_valid_utf8(sanitize_utf8(r.in)));
    }
}

TEST(Utf8Test, CodePointsCountAndCutLikeTheSanitizedText) {
    const std::string s = "a\xC3\xA9\xE6\x97\xA5\xFF\xF0\x9F\x98\x80";  // a é 日 <bad> 😀
    // The bad byte counts as one code point, as its replacement would. It sits at index 3, so the
    // cut from 4 below starts at the last character.
    EXPECT_EQ(utf8_length(s), 5u);
    EXPECT_EQ(utf8_substr(s, 1, 2), "\xC3\xA9\xE6\x97\xA5");
    EXPECT_EQ(utf8_substr(s, 4), "\xF0\x9F\x98\x80");
    // A start past the end gives empty text, not an error.
    EXPECT_EQ(utf8_substr(s, 9, 3), "");
    EXPECT_EQ(decode_utf8(s), (std::u32string{U'a', U'é', U'日', replacement_char, U'😀'}));
    EXPECT_EQ(encode_utf8(decode_utf8(s)), sanitize_utf8(s));
    // Surrogates and values past U+10FFFF have no UTF-8 form, so both encode as the replacement
    // character.
    EXPECT_EQ(encode_utf8(char32_t(0xD800)), fffd);
    EXPECT_EQ(encode_utf8(char32_t(0x110000)), fffd);
}

TEST(CaseTest, UpperAndLowerCoverEuropeanScriptsAndLeaveOthers) {
    struct row {
        const char* lower;
        const char* upper;
    };
    const row both_ways[] = {
        {"hello, world 42", "HELLO, WORLD 42"},
        {"àéîõüçñø", "ÀÉÎÕÜÇÑØ"},
        {"ÿ", "Ÿ"},
        {"łódź żółć ğş", "ŁÓDŹ ŻÓŁĆ ĞŞ"},
        {"αβγ άέήίόύώ ϊϋ", "ΑΒΓ ΆΈΉΊΌΎΏ ΪΫ"},
        {"привет ёж ґ ї", "ПРИВЕТ ЁЖ Ґ Ї"},
        {"こんにちは 日本", "こんにちは 日本"},
    };
    for (const row& r : both_ways) {
        EXPECT_EQ(to_upper_utf8(r.lower), r.upper);
        EXPECT_EQ(to_lower_utf8(r.upper), r.lower);
    }
    // These do not survive a round trip: final sigma rises to the same capital as the ordinary
    // one, which lowers to the ordinary form. The last row shows that case mapping also repairs
    // bad bytes.
    const row upper_only[] = {
        {"straße", "STRAßE"},  // ß has no single upper-case letter
        {"ς", "Σ"},            // final sigma
        {"ı", "I"},            // dotless i
        {"ſ", "S"},            // long s
        {"a\xFF", "A\xEF\xBF\xBD"},
    };
    for (const row& r : upper_only) EXPECT_EQ(to_upper_utf8(r.lower), r.upper) << r.lower;
    EXPECT_EQ(to_lower_utf8("İ"), "i");
    // The final letter becomes an ordinary sigma, so lowering looks at each letter without its
    // place in the word.
    EXPECT_EQ(to_lower_utf8("ΣΟΦΟΣ"), "σοφοσ");
}

TEST(StringTest, TrimSplitAndReplace) {
    EXPECT_EQ(trim(" \t x y \r\n"), "x y");
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
    // There is one more part than there are separators, so empty text still gives one empty part.
    EXPECT_EQ(split("", ','), (std::vector<std::string>{""}));
    EXPECT_EQ(split(",a,", ','), (std::vector<std::string>{"", "a", ""}));
    EXPECT_EQ(split("a::b:c", "::"), (std::vector<std::string>{"a", "b:c"}));
    // Matching runs from the left without overlap: the first two letters are replaced and the
    // third is left over.
    EXPECT_EQ(replace_all("aaa", "aa", "b"), "ba");
    EXPECT_EQ(replace_all("x.y.z", ".", "::"), "x::y::z");
    // An empty search text matches nothing, which also keeps the scan from standing still.
    EXPECT_EQ(replace_all("abc", "", "-"), "abc");
    EXPECT_EQ(replace_all("abab", "ab", "abab"), "abababab");  // no rescan of replaced text
}

TEST(ParseTest, IntegersAreDecimalWithOptionalSignAndSpaces) {
    struct row {
        const char* in;
        std::optional<int> out;
    };
    // Spaces may surround the number but not split it or follow the sign, and the whole text must
    // be used up. The lowest int has a magnitude one above the highest, so reading the digits as a
    // positive int and negating would overflow.
    const row rows[] = {
        {"42", 42},
        {"  -17 ", -17},
        {"+5", 5},
        {"\t0007\n", 7},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"12abc", std::nullopt},
        {"0x10", std::nullopt},
        {"1.5", std::nullopt},
        {"1 2", std::nullopt},
        {"- 5", std::nullopt},
        {"++5", std::nullopt},
    };
    for (const row& r : rows) EXPECT_EQ(parse_int(r.in), r.out) << '"' << r.in << '"';
    EXPECT_EQ(parse_int_or("nope", -1), -1);
    EXPECT_EQ(parse_int_or(" 3 ", -1), 3);
}

TEST(ParseTest, FloatsTakeFractionsAndExponentsButNothingElse) {
    struct row {
        const char* in;
        std::optional<float> out;
    };
    // Digits may be missing on one side of the point but not both, and an exponent needs at least
    // one. Too large a value is refused, while too small a one is accepted as zero.
    const row rows[] = {
        {"1.5", 1.5f},
        {" -0.25 ", -0.25f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"+2", 2.0f},
        {"1e3", 1000.0f},
        {"2.5E-2", 0.025f},
        {"0.1", 0.1f},
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"1e-50", 0.0f},  // too small: zero
        {"1e39", std::nullopt},
        {"-1e39", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"e3", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"12abc", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1,5", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const row& r : rows) EXPECT_EQ(parse_float(r.in), r.out) << '"' << r.in << '"';
    // Underflow keeps the sign, which needs signbit because -0 compares equal to 0.
    EXPECT_TRUE(std::signbit(*parse_float("-1e-60")));
    EXPECT_EQ(parse_double("1e300"), 1e300);
    // The largest double is about 1.8e308, so this is out of range where 1e300 is not.
    EXPECT_EQ(parse_double("1e309"), std::nullopt);
    EXPECT_EQ(parse_float_or("x", 9.0f), 9.0f);
}

TEST(FormatTest, ShortestTextReadsBackToTheSameFloat) {
    struct row {
        float in;
        const char* out;
    };
    // The float nearest 0.1 prints as "0.1" because those digits are enough to read it back.
    // Infinity and NaN are written as "0".
    const row rows[] = {
        {0.1f, "0.1"},
        {1.0f, "1"},
        {-2.5f, "-2.5"},
        {1e20f, "1e+20"},
        {123456792.0f, "123456792"},  // shorter than 1.2345679e+08
        {std::numeric_limits<float>::infinity(), "0"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
    };
    for (const row& r : rows) EXPECT_EQ(format_float(r.in), r.out);
    EXPECT_EQ(format_double(0.1), "0.1");
    EXPECT_EQ(format_double(1.0 / 3.0), "0.3333333333333333");

    // A fixed seed keeps the sample the same on each run. Using raw bits spreads it over the whole
    // exponent range, both signs included.
    std::mt19937 gen(7);
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t bits = gen();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Infinities and NaN print as "0" and so cannot be read back.
        if (!std::isfinite(f)) continue;
        const std::optional<float> back = parse_float(format_float(f));
        ASSERT_TRUE(back) << format_float(f);
        std::uint32_t back_bits;
        std::memcpy(&back_bits, &*back, sizeof back_bits);
        // Comparing bits also catches a lost sign on zero, which a float comparison would miss.
        ASSERT_EQ(back_bits, bits) << format_float(f);
    }
}

TEST(FormatTest, FixedRoundsHalfToEvenOnTheExactValue) {
    struct row {
        float v;
        int decimals;
        const char* out;
    };
    // Here the exact stored value decides: 0.375 is a true tie and goes to the even 8, while
    // 2.675f is stored just below the tie and goes down. Negative decimals count as 0, and NaN
    // prints as zero with the decimals asked for. The largest float needs 39 digits before the
    // point, which any buffer must hold.
    const row rows[] = {
        {2.5f, 0, "2"},
        {3.5f, 0, "4"},
        {-2.5f, 0, "-2"},
        {0.125f, 2, "0.12"},  // exactly half: to even
        {0.375f, 2, "0.38"},
        {2.675f, 2, "2.67"},  // really 2.67499995...
        {1.005f, 2, "1.00"},  // really 1.00499999...
        {0.0625f, 3, "0.062"},
        {-0.4f, 0, "0"},  // no "-0"
        {-0.001f, 2, "0.00"},
        {7.0f, -3, "7"},
        {std::numeric_limits<float>::quiet_NaN(), 1, "0.0"},
        {3.4028235e38f, 0, "340282346638528859811704183484516925440"},
    };
    for (const row& r : rows)
        EXPECT_EQ(format_fixed(r.v, r.decimals), r.out) << r.v << " to " << r.decimals;
}

}  // namespace
}  // namespace engine
