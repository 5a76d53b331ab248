/*
 * Converts between raw 8-bit pixels and image files held in memory, using stb for the codecs. Both
 * directions check sizes before stb sees the data, and report failure with a warning and an empty
 * result. decode adds a signature check and then hands over to decode_image, which reads the
 * header first and the pixels only if the size is acceptable.
 */
#include "engine/data/png.h"

#include <algorithm>

#include <climits>

#include "engine/core/log.h"

// The one place stb is compiled. PNG only: other formats are not ours to read.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image.h>
#include <stb_image_write.h>

namespace engine::png {
namespace {

// stb passes `ctx` back untouched; it is the output vector given to encode.
void append(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

std::vector<std::uint8_t> encode(std::span<const std::uint8_t> pixels, int width, int height,
                                 int channels) {
    std::vector<std::uint8_t> out;
    // height is known to be positive before it divides. The bound keeps width * height * 4 within
    // an int, as stb computes with ints: at height 65536 the widest allowed is 8191, since 8192
    // would need 2^31 bytes.
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
        width > INT_MAX / 4 / height) {
        log::warn("png: cannot encode a ", width, " x ", height, " image of ", channels,
                  " channels");
        return out;
    }
    const std::size_t need = std::size_t(width) * std::size_t(height) * std::size_t(channels);
    if (pixels.size() != need) {
        log::warn("png: ", pixels.size(), " bytes of pixels for ", width, " x ", height, " x ",
                  channels);
        return out;
    }
    if (stbi_write_png_to_func(append, &out, width, height, channels, pixels.data(),
                               width * channels) == 0) {
        log::warn("png: encoding failed");
        // Drops whatever was appended before the failure, so callers can take empty as failed.
        out.clear();
    }
    return out;
}

namespace {
bool is_png(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return b.size() >= 8 && std::equal(sig, sig + 8, b.begin());
}
}  // namespace

std::optional<image> decode(std::span<const std::uint8_t> bytes, int max_side) {
    // Empty input skips this test so that decode_image reports it as missing data.
    if (!bytes.empty() && !is_png(bytes)) {
        log::warn("png: the data is not a PNG");
        return std::nullopt;
    }
    return decode_image(bytes, max_side);
}

std::optional<image> decode_image(std::span<const std::uint8_t> bytes, int max_side) {
    // stb takes the length as an int, so a larger size must be turned away before the cast below.
    if (bytes.empty() || bytes.size() > INT_MAX) {
        log::warn("png: no data to decode");
        return std::nullopt;
    }
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels)) {
        log::warn("image: cannot decode: ", stbi_failure_reason());
        return std::nullopt;
    }
    if (w > max_side || h > max_side) {
        log::warn("image: the picture claims ", w, " x ", h, " pixels, more than ", max_side,
                  " a side; not decoded");
        return std::nullopt;
    }
    // The final 4 makes stb expand every format to RGBA; `channels` still receives the file's own
    // count, so the copy below uses 4 instead.
    stbi_uc* px = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4);
    if (!px) {
        log::warn("image: cannot decode: ", stbi_failure_reason());
        return std::nullopt;
    }
    image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(px, px + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(px);
    return img;
}

}  // namespace engine::png
