#pragma once
// Localised texts below one item of a text document: the language's own element when the
// language is not English and has one, else the untranslated element. The markup pass lives
// in cs_message.
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace game::text_lookup {

// The `element` children of `item` in `lang` ("en": directly under the item), falling back to
// the untranslated ones when the language has none. Empty when the item is empty.
std::vector<pugi::xml_node> localised(pugi::xml_node item, const std::string& lang,
                                      const char* element);
// The node's text with the text of every descendant, as written (entities decoded).
std::string inner_text(pugi::xml_node node);

}  // namespace game::text_lookup
