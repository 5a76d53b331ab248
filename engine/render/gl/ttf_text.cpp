// Text rasterising on SDL2_ttf.
#include <SDL_ttf.h>

#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "engine/core/log.h"
#include "engine/render/text_raster.h"

namespace engine::text_raster {

namespace {

// Process-wide font choice and the handles opened from it. The handles belong to this struct and
// are closed when the file changes or at exit.
struct font_state {
    std::filesystem::path file;
    int index = 0;
    // Sticky: after one failed start, later calls return null without retrying or logging again.
    bool init_failed = false;
    // Set once a file was given or the defaults were searched, even if none was found, so the disk
    // is probed once.
    bool chosen = false;
    // Keyed by size, bold and italic. A null value records a failed open.
    std::map<std::tuple<int, bool, bool>, TTF_Font*> fonts;

    ~font_state() { close_all(); }
    void close_all() {
        for (auto& [k, f] : fonts)
            if (f) TTF_CloseFont(f);
        fonts.clear();
    }
};

font_state& st() {
    static font_state s;
    return s;
}

// Takes the first candidate that exists, so the order is the preference; the CJK fonts come first
// for their wider coverage.
void choose_default() {
    font_state& s = st();
    if (s.chosen) return;
    s.chosen = true;
    for (const char* f : {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                          "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
        // The error_code overload keeps an unreadable path from throwing.
        std::error_code ec;
        if (std::filesystem::exists(f, ec)) {
            s.file = f;
            s.index = 0;
            return;
        }
    }
}

// Starts SDL_ttf on first use, then opens and caches one handle per style. The pointer stays owned
// by the cache and is valid until set_font_file closes it.
TTF_Font* font(const font_style& style) {
    font_state& s = st();
    if (s.init_failed) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        s.init_failed = true;
        log::error("text: SDL_ttf cannot start: ", TTF_GetError());
        return nullptr;
    }
    choose_default();
    // Sizes of zero or below become 1 and share that entry.
    const auto key = std::make_tuple(std::max(1, style.size_px), style.bold, style.italic);
    if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second;
    TTF_Font* f = s.file.empty()
                      ? nullptr
                      : TTF_OpenFontIndex(s.file.string().c_str(), std::get<0>(key), s.index);
    if (!f)
        log::error("text: no font at '", s.file.string(), "': ", TTF_GetError());
    else
        TTF_SetFontStyle(f,
                         (style.bold ? TTF_STYLE_BOLD : 0) | (style.italic ? TTF_STYLE_ITALIC : 0));
    // Failures are cached too, so a missing font is logged once per style, not on each call.
    s.fonts.emplace(key, f);
    return f;
}

}  // namespace

// The cache key does not include the file, so old handles must be closed before switching. Marking
// it chosen stops the default search from replacing it.
void set_font_file(const std::filesystem::path& file, int face_index) {
    font_state& s = st();
    s.close_all();
    s.file = file;
    s.index = face_index;
    s.chosen = true;
}

bool available() { return font(font_style{}) != nullptr; }

bool measure(std::string_view utf8, const font_style& style, int& w, int& h) {
    w = h = 0;
    TTF_Font* f = font(style);
    if (!f) return false;
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    const std::string text(utf8);
    if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return false;
    return true;
}

int line_height(const font_style& style) {
    TTF_Font* f = font(style);
    return f ? TTF_FontLineSkip(f) : 0;
}

bool has_glyph(char32_t c, const font_style& style) {
    TTF_Font* f = font(style);
    return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(c)) != 0;
}

int ascent(const font_style& style) {
    TTF_Font* f = font(style);
    return f ? TTF_FontAscent(f) : 0;
}

// Draws in white with coverage in alpha, leaving the colour to whoever draws the texture. Null for
// empty text or any failure.
std::shared_ptr<texture> render_line(std::string_view utf8, const font_style& style) {
    TTF_Font* f = font(style);
    if (!f || utf8.empty()) return nullptr;
    const std::string text(utf8);
    SDL_Surface* raw = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) return nullptr;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);  // RGBA bytes
    SDL_FreeSurface(raw);
    if (!s) return nullptr;
    auto t = std::make_shared<texture>(s->w, s->h);
    t->name = text;
    SDL_LockSurface(s);
    const auto* src = static_cast<const std::uint8_t*>(s->pixels);
    const std::size_t row = static_cast<std::size_t>(s->w) * 4;
    // Flips the rows, as the texture stores the bottom row first: with a height of 20, surface row
    // 0 goes to row 19. Rows are copied singly because pitch may exceed the width in bytes.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&t->raw()[static_cast<std::size_t>(s->h - 1 - y) * row],
                    src + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch), row);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    t->wrap = wrap_mode::clamp;
    t->apply();
    return t;
}

}  // namespace engine::text_raster
