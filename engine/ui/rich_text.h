#pragma once
// Rich-text markup as labels use it: <color='yellow'>, <color=#FF98B4FF>, <colour=...>,
// <b>, <i>, <size=N> and their closing tags. A tag that is not one of these stays as text.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/colour.h"
#include "engine/core/math.h"

namespace engine {

struct text_run {
    std::string text;
    engine::colour colour;
    bool bold = false;
    bool italic = false;
    int size = 0;  // 0: the label's own size
};

// The text cut into runs of one style; base is the colour outside any colour tag.
std::vector<text_run> parse_rich_text(std::string_view text, colour base);
// The text as shown, tags removed.
std::string strip_rich_text(std::string_view text);
// A rough size of the text at a font size, in canvas units: enough to lay labels out before
// a font is loaded (wide glyphs such as CJK count a full em, others about half).
vec2 estimate_text_size(std::string_view plain_text, float font_size, float line_spacing = 1.0f);

}  // namespace engine
