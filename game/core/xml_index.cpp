/*
 * Collects key and node pairs from a document's items into a sorted vector and answers lookups by
 * binary search. A build fills only the vector of its kind, so the other kind's find returns an
 * empty node. Sorting comes after all the items are collected, and lookup relies on that order.
 */
#include "game/core/xml_index.h"

#include <algorithm>

#include "engine/core/text.h"

namespace game {

namespace {
bool is_uid(const pugi::xml_node& n) {
    // The && chain in the name test stops at the first mismatch, so a shorter name is not read
    // past its end.
    if (n.type() != pugi::node_element) return false;
    const char* name = n.name();
    return name[0] == 'u' && name[1] == 'i' && name[2] == 'd' && name[3] == '\0';
}

// Stable, so that of equal keys the first in document order comes first; documents are
// often written in uid order already.
template <class V>
void sort_keys(V& v) {
    auto by_key = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(v.begin(), v.end(), by_key)) std::stable_sort(v.begin(), v.end(), by_key);
}
}  // namespace

void xml_index::build(const pugi::xml_document& doc, keys kind) {
    clear();
    const pugi::xml_node root = doc.child("index");
    for (pugi::xml_node item = root.child("item"); item; item = item.next_sibling("item")) {
        // An item carries one uid, normally as its first child.
        pugi::xml_node uid = item.first_child();
        if (!is_uid(uid)) uid = item.child("uid");
        if (!uid) continue;
        const std::string_view key = uid.text().get();
        if (kind == keys::texts) {
            by_text_.emplace_back(key, item);
        } else if (auto number = engine::parse_int(key)) {
            // A uid that does not parse as an integer is left out of a number index without a
            // message.
            by_number_.emplace_back(*number, item);
        }
    }
    sort_keys(by_text_);
    sort_keys(by_number_);
}

void xml_index::clear() {
    // One counter serves all indexes, so two different indexes never share a generation number
    // after a clear or build.
    static std::uint64_t builds = 0;
    generation_ = ++builds;
    by_text_.clear();
    by_number_.clear();
}

namespace {
template <class V, class K>
pugi::xml_node lookup(const V& v, const K& key) {
    auto it = std::lower_bound(v.begin(), v.end(), key,
                               [](const auto& e, const K& k) { return e.first < k; });
    // lower_bound stops at the first key not below the wanted one: with keys 10 and 30, looking
    // for 20 lands on 30, so equality must still be tested.
    return it != v.end() && it->first == key ? it->second : pugi::xml_node();
}
}  // namespace

pugi::xml_node xml_index::find(std::string_view key) const { return lookup(by_text_, key); }

pugi::xml_node xml_index::find_number(int number) const { return lookup(by_number_, number); }

}  // namespace game
