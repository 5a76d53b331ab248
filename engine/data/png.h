#pragma once
// PNG images as bytes: photos and previews the game saves, textures it loads. Pixels are 8 bits
// per channel, rows top first (the first row is the top of the picture; GL read-backs come
// bottom first and are flipped by their caller).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine::png {

struct image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top first
};

// `channels` is 4 (RGBA) or 3 (RGB); `pixels` holds width * height * channels bytes. Empty on
// bad sizes or when encoding fails.
std::vector<std::uint8_t> encode(std::span<const std::uint8_t> pixels, int width, int height,
                                 int channels = 4);
inline std::vector<std::uint8_t> encode(const image& img) {
    return encode(img.rgba, img.width, img.height, 4);
}

// The widest and tallest picture decoded unless a caller allows more: the game's own pictures
// are at most 1280 x 720, and the header of a small file can claim a picture of gigabytes.
inline constexpr int default_max_side = 4096;  // pixels

// Any PNG (grey, palette, 16-bit and so on) as RGBA8; nullopt, with a warning, for data that
// is not a readable PNG or whose header claims a side longer than `max_side` (checked before
// anything is decoded).
std::optional<image> decode(std::span<const std::uint8_t> bytes, int max_side = default_max_side);
// Texture files: PNG, JPEG, BMP or TGA as RGBA8; nullopt, with a warning, when unreadable or
// larger than `max_side` as above.
std::optional<image> decode_image(std::span<const std::uint8_t> bytes,
                                  int max_side = default_max_side);

}  // namespace engine::png
