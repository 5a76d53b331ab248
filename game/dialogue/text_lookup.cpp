/*
 * Gathers the direct children of an item that carry one element name, looking first inside a
 * sub-element named after the language, and flattens a node's mixed content into one string by
 * recursion.
 */
#include "game/dialogue/text_lookup.h"

namespace game::text_lookup {

namespace {
std::vector<pugi::xml_node> children_named(pugi::xml_node parent, const char* element) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node n = parent.child(element); n; n = n.next_sibling(element)) out.push_back(n);
    return out;
}
}  // namespace

std::vector<pugi::xml_node> localised(pugi::xml_node item, const std::string& lang,
                                      const char* element) {
    if (!item) return {};
    if (lang == "en") return children_named(item, element);
    // An item without the language element gives a null node here, which has no children, so it
    // takes the same fallback as a language element that lacks the wanted child.
    std::vector<pugi::xml_node> out = children_named(item.child(lang.c_str()), element);
    if (out.empty()) out = children_named(item, element);
    return out;
}

std::string inner_text(pugi::xml_node node) {
    std::string out;
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            out += n.value();
        else if (n.type() == pugi::node_element)
            out += inner_text(n);
    }
    return out;
}

}  // namespace game::text_lookup
