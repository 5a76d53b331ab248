/*
 * Turns an item's uid into the look data of its entry, and the paths in that data into loaded
 * resources. The uid picks a document, its digits as a number find the entry in that document's
 * index, and look keeps the five look fields so that repeated reads skip the XML. Field reads by
 * uid go through that cache when the name is one of the five, and otherwise go to the entry
 * itself. Failures come back as null, an empty optional or the fallback colour, so callers must
 * test what they get.
 */
#include "game/looks/item_look.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/resource/resources.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"

namespace game::item_look {

namespace {
// Expects digits only, which is why callers check is_uid first; "120" builds up as 1, 12, 120.
int number_of(std::string_view uid) {
    int number = 0;
    for (const char ch : uid) number = number * 10 + (ch - '0');
    return number;
}

// A miss is kept as well, so a uid without an entry is searched for once per generation of the
// index.
struct kept_document {
    std::uint64_t generation = 0;
    std::unordered_map<int, std::optional<look_fields>> entries;  // nullopt: no entry
};
}  // namespace

pugi::xml_node entry(std::string_view uid) {
    if (!item_value::is_uid(uid)) return {};
    // The document's uid index finds the entry "/index/item[uid=<uid as a number>]" without
    // walking every item; a dressing reads a few fields of every slot.
    return cs_main::index(cs_main::item_document(uid)).find_number(number_of(uid));
}

// An element that is present but empty gives an empty string, which differs from the nullopt of an
// absent one. The name is copied because pugixml needs a terminated string and a view may lack the
// end mark.
std::optional<std::string> field(const pugi::xml_node& entry, std::string_view name) {
    const pugi::xml_node n = entry.child(std::string(name).c_str());
    if (!n) return std::nullopt;
    return std::string(n.text().get());
}

const look_fields* look(std::string_view uid) {
    if (!item_value::is_uid(uid)) return nullptr;
    // The document's enum value is the slot, so a new document kind with a value of 7 or more
    // needs a larger array.
    static std::array<kept_document, 7> kept;
    const cs_main::data_doc d = cs_main::item_document(uid);
    const xml_index& index = cs_main::index(d);
    kept_document& k = kept[static_cast<std::size_t>(d)];
    // Clearing destroys the fields handed out earlier for this document, so a pointer from look
    // must not be held across a change of the document.
    if (k.generation != index.generation()) {
        k.entries.clear();
        k.generation = index.generation();
    }
    const int number = number_of(uid);
    auto it = k.entries.find(number);
    if (it == k.entries.end()) {
        std::optional<look_fields> read;
        if (const pugi::xml_node e = index.find_number(number))
            read = look_fields{field(e, "tex"), field(e, "tex2"), field(e, "file"), field(e, "mat"),
                               field(e, "color")};
        it = k.entries.emplace(number, std::move(read)).first;
    }
    // Adding other entries to an unordered_map does not move this one, so the pointer outlives
    // later lookups within the same generation.
    return it->second ? &*it->second : nullptr;
}

std::optional<std::string> field(std::string_view uid, std::string_view name) {
    using member = std::optional<std::string> look_fields::*;
    // Pairs each cached name with its member. A field added to look_fields needs a row here and a
    // read in look, in the struct's order, or it will not come from the cache.
    static constexpr std::pair<std::string_view, member> kept[] = {{"tex", &look_fields::tex},
                                                                   {"tex2", &look_fields::tex2},
                                                                   {"file", &look_fields::file},
                                                                   {"mat", &look_fields::mat},
                                                                   {"color", &look_fields::color}};
    for (const auto& [n, m] : kept) {
        if (n != name) continue;
        const look_fields* f = look(uid);
        return f ? f->*m : std::nullopt;
    }
    return field(entry(uid), name);
}

// A missing field falls back silently, since having no colour is ordinary; only text that fails to
// parse is logged.
engine::colour colour(std::string_view uid, std::string_view name, const engine::colour& fallback) {
    const auto text = field(uid, name);
    if (!text) return fallback;
    if (const auto parsed = engine::parse_html_colour(*text)) return *parsed;
    engine::log::warn("item '", uid, "' has a ", name, " that does not read: '", *text,
                      "'; it keeps its default");
    return fallback;
}

// The path is checked before loading, and a refused path ends in the same null and log line as one
// that loads nothing.
engine::object* template_at(const std::string& path, std::string_view who) {
    engine::object* t =
        engine::resources::is_safe_path(path) ? engine::resources::load_template(path) : nullptr;
    if (!t) engine::log::warn(who, ": no template at '", path, "'; the slot stays empty");
    return t;
}

std::shared_ptr<const engine::texture> texture_at(const std::string& path, std::string_view who) {
    auto t = engine::resources::is_safe_path(path) ? engine::resources::load<engine::texture>(path)
                                                   : nullptr;
    if (!t) engine::log::warn(who, ": no texture at '", path, "'");
    return t;
}

std::shared_ptr<const engine::material> material_at(const std::string& path, std::string_view who) {
    auto m = engine::resources::is_safe_path(path) ? engine::resources::load<engine::material>(path)
                                                   : nullptr;
    if (!m) engine::log::warn(who, ": no material at '", path, "'");
    return m;
}

}  // namespace game::item_look
