/*
 * Checks HTML colour text in both directions, then blending and colour arithmetic. Parsing is
 * pinned first against channels worked out by hand as byte / 255, and the writing test later feeds
 * parsed text back into to_html, so a parser fault can show up in both places. The tests share no
 * state and can run in any order.
 */
#include "engine/core/colour.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ColourTest, ParsesHtmlFormsAndNames) {
    struct row {
        const char* text;
        colour want;
    };
    // Each digit of a short form is doubled: A becomes 0xAA = 170 and 8 becomes 0x88 = 136. Forms
    // without alpha digits read as opaque.
    const row rows[] = {
        {"#FF0000", colour::red},
        {"#ff8000", {1, 128 / 255.0f, 0, 1}},
        {"#00Ff0080", {0, 1, 0, 128 / 255.0f}},
        {"#F0A", {1, 0, 170 / 255.0f, 1}},
        {"#F0A8", {1, 0, 170 / 255.0f, 136 / 255.0f}},
        {"#000000", colour::black},
        {"#FFFFFF00", {1, 1, 1, 0}},
        {"red", colour::red},
        {"Yellow", colour::yellow},
        {"GREY", colour::grey},
        {"gray", colour::grey},
        {"clear", colour::clear},
        {"magenta", colour::magenta},
        {"cyan", colour::cyan},
    };
    for (const row& r : rows) {
        const auto c = parse_html_colour(r.text);
        // Stops the test here on a failed parse, since the next line reads the optional's value.
        ASSERT_TRUE(c.has_value()) << r.text;
        EXPECT_EQ(*c, r.want) << r.text;
    }
}

TEST(ColourTest, RejectsAnythingElse) {
    // "#12 456", "#-12", "#+FF" and "#0x1234" have an accepted number of characters after the #,
    // so only a check on each character can reject them.
    const char* bad[] = {"",        "#",      "FF0000",     "#12 456",  "#FF00000",
                         "#GG0000", "#12345", "#123456789", " #FF0000", "#FF0000 ",
                         "reds",    "orange", "#-12",       "#+FF",     "#0x1234"};
    for (const char* text : bad) EXPECT_FALSE(parse_html_colour(text).has_value()) << text;
}

TEST(ColourTest, WritesUpperCaseHexRoundingHalfToEven) {
    EXPECT_EQ(to_html(colour::red, false), "FF0000");
    EXPECT_EQ(to_html(colour{1, 0, 0.5f, 0.25f}, true), "FF008040");  // 127.5 -> 128, 63.75 -> 64
    EXPECT_EQ(to_html(colour{2, -1, 10 / 255.0f, 1}, true), "FF000AFF");  // clamped
    // 0.5 goes to 0 and 2.5 to 2, so ties fall to the even byte and not always upwards.
    EXPECT_EQ(to_html(colour{0.5f / 255.0f, 2.5f / 255.0f, 0, 0}, true), "00020000");
    for (const char* text : {"#12AB9F", "#00000080", "#FEDCBA98"}) {
        // to_html writes no leading #, and eight digits mean that the text carried alpha.
        const std::string hex = std::string(text).substr(1);
        EXPECT_EQ(to_html(*parse_html_colour(text), hex.size() == 8), hex);
    }
}

TEST(ColourTest, LerpClampsAndConvertsThroughVec4) {
    const colour mid = lerp(colour::black, colour::white, 0.5f);
    EXPECT_EQ(mid, (colour{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(lerp(colour::clear, colour::red, 3.0f), colour::red);
    // 0 + 2 * 0.5 = 1 in each colour channel, while alpha stays at 1.
    EXPECT_EQ(lerp_unclamped(colour::black, colour::grey, 2.0f), colour::white);
    EXPECT_EQ(to_colour(to_vec4(colour{0.1f, 0.2f, 0.3f, 0.4f})), (colour{0.1f, 0.2f, 0.3f, 0.4f}));
    // The scalar scales alpha along with the colour channels.
    EXPECT_EQ(colour::white * colour::red * 0.5f, (colour{0.5f, 0, 0, 0.5f}));
    EXPECT_EQ((colour{1, 0, 0}).a, 1.0f);
}

}  // namespace
}  // namespace engine
