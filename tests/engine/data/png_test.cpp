#include "engine/data/png.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine::png {
namespace {

TEST(PngTest, RoundTripKeepsPixelsAndRowOrder) {
    // 3 x 2, each pixel different, alpha too; row 0 is the top.
    const std::vector<std::uint8_t> rgba = {
        255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,
        10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120,
    };
    const std::vector<std::uint8_t> file = encode(rgba, 3, 2);
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 4),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'}));
    const std::optional<image> img = decode(file);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 3);
    EXPECT_EQ(img->height, 2);
    EXPECT_EQ(img->rgba, rgba);

    const std::vector<std::uint8_t> rgb = {1, 2, 3, 4, 5, 6};  // 1 x 2
    const std::optional<image> from_rgb = decode(encode(rgb, 1, 2, 3));
    ASSERT_TRUE(from_rgb);
    EXPECT_EQ(from_rgb->rgba, (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST(PngTest, BadInputIsRefused) {
    log::set_console(false);
    EXPECT_TRUE(encode(std::vector<std::uint8_t>(11), 3, 1).empty());  // one byte short
    EXPECT_TRUE(encode({}, 0, 0).empty());
    EXPECT_TRUE(encode(std::vector<std::uint8_t>(4), 1, 1, 2).empty());
    EXPECT_FALSE(decode({}));
    const std::vector<std::uint8_t> junk = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(decode(junk));
    std::vector<std::uint8_t> cut = encode(std::vector<std::uint8_t>(64 * 64 * 4, 7), 64, 64);
    cut.resize(cut.size() / 2);
    EXPECT_FALSE(decode(cut));
    log::set_console(true);
}

}  // namespace
}  // namespace engine::png
