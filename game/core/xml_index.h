#pragma once
// The uid index of a data document: "index/item" elements by the text of their "uid" children,
// first in document order wins, as the path "index/item[uid='key']" would select. Lookups by
// key are then one hash probe instead of a walk over every item; rebuild after each parse.
#include <string>
#include <string_view>
#include <unordered_map>

#include <pugixml.hpp>

namespace game {

class xml_index {
public:
    void build(const pugi::xml_document& doc);
    void clear();

    // The item whose uid reads exactly `key`; empty when none.
    pugi::xml_node find(std::string_view key) const;
    // The item whose uid has the numeric value `number` ("/index/item[uid=30001]").
    pugi::xml_node find_number(long number) const;
    std::size_t size() const { return by_text_.size(); }

private:
    struct hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, pugi::xml_node, hash, std::equal_to<>> by_text_;
    std::unordered_map<long, pugi::xml_node> by_number_;
};

}  // namespace game
