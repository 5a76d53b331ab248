/*
 * Both kinds of label choose here between parsing value as markup and taking it literally, as a
 * single run in the label's own colour.
 */
#include "engine/ui/text.h"

namespace engine {

std::string text::plain_text() const { return rich_text ? strip_rich_text(value) : value; }

std::vector<text_run> text::runs() const {
    if (!rich_text) return {text_run{value, colour}};
    return parse_rich_text(value, colour);
}

vec2 text::preferred_size() const {
    // Size tags do not count here: the whole text is measured at font_size.
    return estimate_text_size(plain_text(), static_cast<float>(font_size), line_spacing);
}

std::string text_3d::plain_text() const { return rich_text ? strip_rich_text(value) : value; }

std::vector<text_run> text_3d::runs() const {
    if (!rich_text) return {text_run{value, colour}};
    return parse_rich_text(value, colour);
}

}  // namespace engine
