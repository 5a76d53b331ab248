#include "game/looks/item_look.h"

#include "engine/core/log.h"
#include "engine/data/xml.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/resource/resources.h"
#include "game/core/item_value.h"
#include "game/looks/cs_clothes.h"

namespace game::item_look {

std::optional<std::string> field(std::string_view uid, std::string_view name) {
    if (!item_value::is_uid(uid)) return std::nullopt;
    const pugi::xml_document& doc = cs_clothes::f_choose_xml(uid);
    const std::string query = "/index/item[uid=number($uid)]/" + std::string(name);
    const pugi::xml_node n = engine::xml::select_node(doc, query.c_str(), {{"uid", uid}});
    if (!n) return std::nullopt;
    return std::string(n.text().get());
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
