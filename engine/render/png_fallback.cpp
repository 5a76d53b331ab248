// The image codec behind png_codec.h, over the data module's PNG (engine/data/png.h), which
// owns the stb implementation.
#include <span>

#include "engine/data/png.h"
#include "engine/render/png_codec.h"

namespace engine::png_codec {

std::vector<std::uint8_t> encode(int w, int h, const std::uint8_t* rgba, bool alpha) {
    // The buffer must hold w * h * 4 bytes, since its length is taken from the sizes and not
    // checked.
    if (w <= 0 || h <= 0 || !rgba) return {};
    // Both factors are widened first, so the product is not computed in int.
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (alpha) return png::encode(std::span<const std::uint8_t>(rgba, n * 4), w, h, 4);
    // Pixel 2, for example, moves from bytes 8 to 10 into bytes 6 to 8.
    std::vector<std::uint8_t> rgb(n * 3);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t c = 0; c < 3; ++c) rgb[i * 3 + c] = rgba[i * 4 + c];
    return png::encode(rgb, w, h, 3);
}

bool decode(const std::uint8_t* bytes, std::size_t size, int& w, int& h,
            std::vector<std::uint8_t>& rgba_top_first) {
    if (!bytes || size == 0) return false;
    std::optional<png::image> img = png::decode(std::span<const std::uint8_t>(bytes, size));
    // On failure the caller's w, h and pixels are left as they were.
    if (!img) return false;
    w = img->width;
    h = img->height;
    rgba_top_first = std::move(img->rgba);
    return true;
}

}  // namespace engine::png_codec
