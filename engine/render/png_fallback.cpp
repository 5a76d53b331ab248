// The image codec behind png_codec.h, on stb_image and stb_image_write.
#include <cstring>

#include "engine/render/png_codec.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine::png_codec {

namespace {
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
}  // namespace

std::vector<std::uint8_t> encode(int w, int h, const std::uint8_t* rgba, bool alpha) {
    std::vector<std::uint8_t> out;
    if (w <= 0 || h <= 0 || !rgba) return out;
    if (alpha) {
        if (!stbi_write_png_to_func(append, &out, w, h, 4, rgba, w * 4)) out.clear();
        return out;
    }
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    for (std::size_t i = 0, n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h); i < n;
         ++i)
        std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
    if (!stbi_write_png_to_func(append, &out, w, h, 3, rgb.data(), w * 3)) out.clear();
    return out;
}

bool decode(const std::uint8_t* bytes, std::size_t size, int& w, int& h,
            std::vector<std::uint8_t>& rgba) {
    if (!bytes || size == 0 || size > 0x7fffffff) return false;
    int comp = 0;
    stbi_uc* px = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &comp, 4);
    if (!px) return false;
    rgba.assign(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(px);
    return true;
}

}  // namespace engine::png_codec
