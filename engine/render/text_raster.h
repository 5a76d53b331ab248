#pragma once
// Text to pixels, for the interface's labels and 3D text: one line of UTF-8 drawn white with
// its coverage in alpha (tint it when drawing), and the measures layout needs. The default
// font covers Latin, kana and kanji (Noto Sans CJK JP), with DejaVu Sans as a fallback.
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/render/texture.h"

namespace engine::text_raster {

struct font_style {
    int size_px = 32;
    bool bold = false;
    bool italic = false;
};

// A font file (.ttf, .otf or a .ttc with a face index) instead of the default one.
void set_font_file(const std::filesystem::path& file, int face_index = 0);
bool available();  // a font could be opened

// Width and height in pixels of one line; false when no font could be opened.
bool measure(std::string_view utf8, const font_style& style, int& width, int& height);
int line_height(const font_style& style);
// The font draws this character itself (no replacement box).
bool has_glyph(char32_t codepoint, const font_style& style = {});
int ascent(const font_style& style);
// The line as an RGBA texture (rows bottom first); null for empty text or without a font.
std::shared_ptr<texture> render_line(std::string_view utf8, const font_style& style);

}  // namespace engine::text_raster
