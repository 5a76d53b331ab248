#include "game/core/xml_index.h"

#include "engine/core/text.h"

namespace game {

void xml_index::build(const pugi::xml_document& doc) {
    clear();
    const pugi::xml_node root = doc.child("index");
    for (pugi::xml_node item = root.child("item"); item; item = item.next_sibling("item")) {
        for (pugi::xml_node uid = item.child("uid"); uid; uid = uid.next_sibling("uid")) {
            const std::string key = uid.text().get();
            by_text_.try_emplace(key, item);
            if (auto n = engine::parse_int(key)) by_number_.try_emplace(*n, item);
        }
    }
}

void xml_index::clear() {
    by_text_.clear();
    by_number_.clear();
}

pugi::xml_node xml_index::find(std::string_view key) const {
    auto it = by_text_.find(key);
    return it == by_text_.end() ? pugi::xml_node() : it->second;
}

pugi::xml_node xml_index::find_number(long number) const {
    auto it = by_number_.find(number);
    return it == by_number_.end() ? pugi::xml_node() : it->second;
}

}  // namespace game
