#include "game/looks/item_look.h"

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/resource/resources.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"

namespace game::item_look {

pugi::xml_node entry(std::string_view uid) {
    if (!item_value::is_uid(uid)) return {};
    // The document's uid index finds the entry "/index/item[uid=<uid as a number>]" without
    // walking every item; a dressing reads a few fields of every slot.
    int number = 0;
    for (const char ch : uid) number = number * 10 + (ch - '0');
    return cs_main::index(cs_main::item_document(uid)).find_number(number);
}

std::optional<std::string> field(const pugi::xml_node& entry, std::string_view name) {
    const pugi::xml_node n = entry.child(std::string(name).c_str());
    if (!n) return std::nullopt;
    return std::string(n.text().get());
}

std::optional<std::string> field(std::string_view uid, std::string_view name) {
    return field(entry(uid), name);
}

engine::colour colour(std::string_view uid, std::string_view name, const engine::colour& fallback) {
    const auto text = field(uid, name);
    if (!text) return fallback;
    if (const auto parsed = engine::parse_html_colour(*text)) return *parsed;
    engine::log::warn("item '", uid, "' has a ", name, " that does not read: '", *text,
                      "'; it keeps its default");
    return fallback;
}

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
