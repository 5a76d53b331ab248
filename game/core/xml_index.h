#pragma once
// The uid index of a data document: "index/item" elements by the text of their "uid" child,
// first in document order wins, as the path "index/item[uid='key']" would select (and, by
// number, "index/item[uid=30001]"); an item is keyed by its first uid only. A lookup is a binary
// search instead of a walk over every item. Keys view the document's own text, so rebuild after
// each parse or change.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace game {

class xml_index {
public:
    // Item documents are looked up by number, text documents by key; each builds only its own.
    enum class keys { numbers, texts };
    void build(const pugi::xml_document& doc, keys kind);
    void clear();

    // The item whose uid reads exactly `key`; empty when none.
    pugi::xml_node find(std::string_view key) const;
    // The item whose uid has the numeric value `number`.
    pugi::xml_node find_number(int number) const;
    std::size_t size() const { return by_text_.size() + by_number_.size(); }
    // Changes with every build and clear, and is never the same for two of them: what was
    // read from the document through this index is good while it stays the same.
    std::uint64_t generation() const { return generation_; }

private:
    std::uint64_t generation_ = 0;
    std::vector<std::pair<std::string_view, pugi::xml_node>> by_text_;
    std::vector<std::pair<int, pugi::xml_node>> by_number_;
};

}  // namespace game
