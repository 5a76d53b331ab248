/*
 * Cuts marked-up text into runs of one style and estimates the size of plain text from its
 * characters. The parser keeps a stack of complete styles: an opening tag pushes a copy of the top
 * with one property changed, a closing tag pops. Text goes out only when a recognised tag or the
 * end is reached, so an unknown tag stays inside the plain stretch around it. Stripping reuses the
 * same parser, so both agree on what counts as a tag.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace engine {

namespace {

struct style {
    colour col;
    bool bold = false;
    bool italic = false;
    int size = 0;
};

std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

struct parser {
    std::vector<style> stack;
    std::vector<text_run> runs;

    // Neighbouring runs of equal style are joined, so an empty bold pair in the middle of a word
    // does not split it.
    void emit(std::string_view s) {
        if (s.empty()) return;
        const style& st = stack.back();
        if (!runs.empty()) {
            text_run& last = runs.back();
            if (last.colour == st.col && last.bold == st.bold && last.italic == st.italic &&
                last.size == st.size) {
                last.text += s;
                return;
            }
        }
        runs.push_back(text_run{std::string(s), st.col, st.bold, st.italic, st.size});
    }

    // Applies a tag; false when it is not one we know (it then shows as text).
    bool apply(std::string_view tag) {
        style next = stack.back();
        auto value_of = [&](std::string_view name) -> std::optional<std::string_view> {
            if (tag.size() > name.size() && tag.substr(0, name.size()) == name &&
                tag[name.size()] == '=')
                return unquote(tag.substr(name.size() + 1));
            return std::nullopt;
        };
        if (tag == "/color" || tag == "/colour" || tag == "/b" || tag == "/i" || tag == "/size") {
            // The bottom entry is the base style and has to stay, since emit and apply read
            // stack.back(). A closing tag with nothing open is therefore shown as text.
            if (stack.size() <= 1) return false;
            stack.pop_back();
            return true;
        }
        if (tag == "b") {
            next.bold = true;
        } else if (tag == "i") {
            next.italic = true;
        } else if (auto v = value_of("size")) {
            int n = 0;
            auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            // The whole value must be a number: 12px is refused, and the tag stays as text.
            if (ec != std::errc() || p != v->data() + v->size()) return false;
            next.size = n;
        } else if (auto c = value_of("color") ? value_of("color") : value_of("colour")) {
            auto parsed = parse_html_colour(*c);
            if (!parsed) return false;
            next.col = *parsed;
        } else {
            return false;
        }
        stack.push_back(next);
        return true;
    }

    void run(std::string_view text) {
        std::size_t i = 0, plain_from = 0;
        while (i < text.size()) {
            if (text[i] != '<') {
                ++i;
                continue;
            }
            const std::size_t close = text.find('>', i + 1);
            // With no closing bracket left there can be no further tag, so the final emit takes
            // the rest as it is.
            if (close == std::string_view::npos) break;
            const std::string_view tag = text.substr(i + 1, close - i - 1);
            // apply changes the stack before the text ahead of the tag has been emitted, so the
            // earlier styles are kept aside.
            const std::vector<style> before = stack;
            // An opening bracket inside the candidate means the first one was plain text; moving
            // on one character lets the later tag be found.
            if (tag.find('<') == std::string_view::npos && apply(tag)) {
                // What came before the tag keeps the style it was written in.
                std::vector<style> after = std::move(stack);
                stack = before;
                emit(text.substr(plain_from, i - plain_from));
                stack = std::move(after);
                plain_from = i = close + 1;
            } else {
                ++i;
            }
        }
        emit(text.substr(plain_from));
    }
};

bool wide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || cp >= 0x20000;
}

}  // namespace

std::vector<text_run> parse_rich_text(std::string_view text, colour base) {
    parser p;
    p.stack.push_back(style{base});
    p.run(text);
    return std::move(p.runs);
}

std::string strip_rich_text(std::string_view text) {
    std::string out;
    for (const text_run& r : parse_rich_text(text, colour::white)) out += r.text;
    return out;
}

// Example: lines of two and one narrow letters at size 20 and spacing 1 give a width of 2 * 0.55 *
// 20 = 22 and a height of 2 * 20 * 1.15 = 46. A trailing line break adds a line; empty text has no
// height.
vec2 estimate_text_size(std::string_view s, float font_size, float line_spacing) {
    constexpr float narrow_em = 0.55f, wide_em = 1.0f, line_em = 1.15f;
    float width = 0.0f, line = 0.0f;
    int lines = s.empty() ? 0 : 1;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = c;
        int len = 1;
        // The UTF-8 lead byte gives the sequence's length and top bits, and each following byte
        // adds six more. The loop stops at the end of the string, so a sequence cut short is not
        // read past it.
        if (c >= 0xF0) cp = c & 0x07, len = 4;
        else if (c >= 0xE0) cp = c & 0x0F, len = 3;
        else if (c >= 0xC0) cp = c & 0x1F, len = 2;
        for (int k = 1; k < len && i + static_cast<std::size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        i += static_cast<std::size_t>(len);
        if (cp == '\n') {
            width = std::max(width, line);
            line = 0.0f;
            ++lines;
            continue;
        }
        line += (wide(cp) ? wide_em : narrow_em) * font_size;
    }
    width = std::max(width, line);
    return vec2(width, static_cast<float>(lines) * font_size * line_em * line_spacing);
}

}  // namespace engine
