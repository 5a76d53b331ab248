#pragma once
// How the looks read an item: one field of its entry in the item document that its uid's
// first digit chooses, found through the document's uid index by the uid's number, so no text
// of a record enters a query; and the resources those fields name, each missing one logged.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "engine/core/colour.h"

namespace engine {
class object;
class material;
class texture;
}  // namespace engine

namespace game::item_look {

// The item's entry, empty when the uid is not a uid or has no entry.
pugi::xml_node entry(std::string_view uid);
// The fields the looks read of an entry, each as `field` gives it.
struct look_fields {
    std::optional<std::string> tex, tex2, file, mat, color;
};
// The look fields of the uid's entry, null when the uid is not a uid or has no entry. They are
// read once per entry and kept while the document's uid index stands; every parse or change of
// a document rebuilds its index, and that drops what was kept of it.
const look_fields* look(std::string_view uid);
// The text of the field, nothing when the uid is not a uid, there is no entry or no field.
// The look fields come from `look`.
std::optional<std::string> field(std::string_view uid, std::string_view name);
std::optional<std::string> field(const pugi::xml_node& entry, std::string_view name);
// The item's colour field parsed over `fallback`; a text that does not read keeps it (logged).
engine::colour colour(std::string_view uid, std::string_view name, const engine::colour& fallback);
// Resources by the path a field gives; null and a log line when the path names nothing.
engine::object* template_at(const std::string& path, std::string_view who);
std::shared_ptr<const engine::texture> texture_at(const std::string& path, std::string_view who);
std::shared_ptr<const engine::material> material_at(const std::string& path, std::string_view who);
// The grey of rigid and held items without a colour of their own, (106, 106, 106, 255).
inline const engine::colour item_grey{106.0f / 255.0f, 106.0f / 255.0f, 106.0f / 255.0f, 1.0f};

}  // namespace game::item_look
