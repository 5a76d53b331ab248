#pragma once
// Text labels: on a canvas (`text`) or in the world (`text_3d`). Both take rich text
// (<color='yellow'>...</color>); plain_text() gives what is shown without the tags.
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace engine {

enum class text_anchor {
    upper_left, upper_center, upper_right,
    middle_left, middle_center, middle_right,
    lower_left, lower_center, lower_right
};

class text : public graphic {
public:
    std::string value;  // content field "text"
    std::string font;   // content path of the font, empty for the default
    int font_size = 14;
    text_anchor alignment = text_anchor::upper_left;
    bool rich_text = true;
    float line_spacing = 1.0f;

    std::string plain_text() const;
    std::vector<text_run> runs() const;
    // The size the text wants (see estimate_text_size).
    vec2 preferred_size() const;
};

class text_3d : public component {
public:
    std::string value;  // content field "text"
    std::string font;
    int font_size = 0;  // 0: the font's own size
    float character_size = 1.0f;
    text_anchor anchor = text_anchor::middle_center;
    text_anchor alignment = text_anchor::upper_left;
    engine::colour colour = engine::colour::white;
    bool rich_text = true;
    float line_spacing = 1.0f;

    std::string plain_text() const;
    std::vector<text_run> runs() const;
};

}  // namespace engine
