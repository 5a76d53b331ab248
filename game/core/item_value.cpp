/*
 * Cuts slash-separated item values into views of the caller's characters, so those must outlive
 * the result; only text() returns a copy.
 */
#include "game/core/item_value.h"

#include "engine/core/text.h"

namespace game::item_value {

std::string_view uid(std::string_view value) { return value.substr(0, 5); }

std::string_view category(std::string_view value) { return value.substr(0, 3); }

bool is_uid(std::string_view u) {
    if (u.empty() || u.size() > 5) return false;
    for (char c : u)
        if (c < '0' || c > '9') return false;
    return true;
}

namespace {
// The n-th "/"-separated piece (0 is the uid part); false when the value has fewer pieces.
bool piece(std::string_view value, int n, std::string_view& out) {
    // For "60106/3/25" and n = 2, start moves to 6, then 8, and the piece is "25". A trailing
    // slash gives an empty piece, which still counts as present.
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t slash = value.find('/', start);
        if (slash == std::string_view::npos) return false;
        start = slash + 1;
    }
    const std::size_t end = value.find('/', start);
    out = value.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    return true;
}
}  // namespace

int field(std::string_view value, int n, int fallback) {
    std::string_view p;
    // Piece 0 is the uid, so n below 1 counts as missing.
    if (n < 1 || !piece(value, n, p)) return fallback;
    return engine::parse_int_or(p, 0);
}

std::string text(std::string_view value) {
    // The text is everything after the third "/", slashes included.
    std::size_t start = 0;
    // "60106/3/25/a/b" gives "a/b", because no slash is looked for after the third.
    for (int i = 0; i < 3; ++i) {
        const std::size_t slash = value.find('/', start);
        if (slash == std::string_view::npos) return {};
        start = slash + 1;
    }
    return std::string(value.substr(start));
}

}  // namespace game::item_value
