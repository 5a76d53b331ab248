/*
 * Checks PNG encoding and decoding: pixels must survive a round trip, and unusable input must give
 * an empty result. Oversized pictures get special care, since the size stated in the header
 * decides how much memory a decoder would need. For these a helper takes a tiny valid file and
 * rewrites its header, so a huge size can be claimed without building a huge picture.
 */
#include "engine/data/png.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine::png {
namespace {

// A real picture whose header is rewritten to claim another size (with its checksum fixed):
// what a damaged or hostile preview looks like from outside.
std::vector<std::uint8_t> claiming(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> file = encode(std::vector<std::uint8_t>(4, 9), 1, 1);
    auto put = [&](std::size_t at, std::uint32_t v) {
        // PNG numbers are big-endian: i = 0 shifts by 24 and stores the highest byte first.
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    // 8 bytes of signature, 4 of length and 4 of type put the width at 16 and the height at 20.
    put(16, w);  // IHDR data starts after the signature, the length and the type
    put(20, h);
    // The standard PNG CRC-32: it starts with all bits set, works bit by bit from the low end, and
    // is inverted when stored.
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 12; i < 29; ++i) {  // the type and the 13 data bytes
        crc ^= file[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    // The checksum follows the 13 data bytes, at 16 + 13 = 29.
    put(29, ~crc);
    return file;
}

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
    // Three-channel input comes back as four channels, with alpha filled in as 255.
    EXPECT_EQ(from_rgb->rgba, (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST(PngTest, BadInputIsRefused) {
    log::set_console(false);
    // 3 x 1 pixels of four bytes need 12.
    EXPECT_TRUE(encode(std::vector<std::uint8_t>(11), 3, 1).empty());  // one byte short
    EXPECT_TRUE(encode({}, 0, 0).empty());
    EXPECT_TRUE(encode(std::vector<std::uint8_t>(4), 1, 1, 2).empty());
    EXPECT_FALSE(decode({}));
    const std::vector<std::uint8_t> junk = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(decode(junk));
    // Half of a valid file still has a good signature and header, so the failure has to come from
    // the missing data.
    std::vector<std::uint8_t> cut = encode(std::vector<std::uint8_t>(64 * 64 * 4, 7), 64, 64);
    cut.resize(cut.size() / 2);
    EXPECT_FALSE(decode(cut));
    log::set_console(true);
}

TEST(PngTest, OversizedPicturesAreRefusedFromTheHeader) {
    std::vector<std::string> warnings;
    log::set_console(false);
    log::set_capture([&](log::level lv, const std::string& m) {
        if (lv >= log::level::warn) warnings.push_back(m);
    });
    const std::vector<std::uint8_t> square =
        encode(std::vector<std::uint8_t>(64 * 64 * 4, 7), 64, 64);
    // A side equal to the limit is still accepted.
    ASSERT_TRUE(decode(square, 64));
    ASSERT_TRUE(decode(claiming(1, 1))) << "the rewritten header itself is sound";
    struct row {
        const char* what;
        std::vector<std::uint8_t> file;
        int max_side;
        const char* claimed;
    };
    const row rows[] = {
        {"wider than the caller allows", square, 32, "64 x 64"},
        {"16000 x 16000 in a few bytes", claiming(16000, 16000), default_max_side, "16000 x 16000"},
        {"one row too wide", claiming(default_max_side + 1, 1), default_max_side, "4097 x 1"},
        {"one column too tall", claiming(1, default_max_side + 1), default_max_side, "1 x 4097"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        warnings.clear();
        EXPECT_FALSE(decode(r.file, r.max_side));
        EXPECT_FALSE(decode_image(r.file, r.max_side));
        // One warning from each of the two decoders, the first of which has to quote the claimed
        // size.
        ASSERT_EQ(warnings.size(), 2u);
        EXPECT_NE(warnings[0].find(r.claimed), std::string::npos) << warnings[0];
    }
    // The capture refers to the local vector, so it is removed before that vector goes out of
    // scope.
    log::set_capture(nullptr);
    log::set_console(true);
}

}  // namespace
}  // namespace engine::png
