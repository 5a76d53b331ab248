#pragma once
// Image file bytes <-> RGBA8 pixels, top row first. The one place the renderer meets an image
// codec, so the codec can change without touching textures or models.
#include <cstdint>
#include <vector>

namespace engine::png_codec {

// PNG bytes of w x h RGBA pixels; with alpha false the file is RGB (alpha dropped). Empty on
// failure.
std::vector<std::uint8_t> encode(int w, int h, const std::uint8_t* rgba_top_first, bool alpha);
// PNG, JPEG, BMP or TGA bytes to RGBA; false when undecodable.
bool decode(const std::uint8_t* bytes, std::size_t size, int& w, int& h,
            std::vector<std::uint8_t>& rgba_top_first);

}  // namespace engine::png_codec
