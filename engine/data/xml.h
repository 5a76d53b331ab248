#pragma once
// Helpers over pugixml, the game's XML API. Values from data or saves enter XPath queries only
// as bound string variables ($name in the query text), never pasted into it, so a quote in a
// uid cannot change the query. A bad query reads as "not found" and is logged once.
//
// Compiled queries are cached per thread, keyed by query text and variable names: queries are
// constant texts in code, so the cache stays small (it is emptied if it ever grows past a few
// hundred entries).
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include <pugixml.hpp>

namespace engine::xml {

using string_vars = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// Parses `text` into `doc`. On failure `doc` is left empty, a warning names `source` with the
// line and column of the error, and the result is false.
bool load(pugi::xml_document& doc, std::string_view text, std::string_view source = "xml");

// First node of the query in document order, or an empty node (also for a query that selects
// attributes or is not a node set). Each variable is bound as a string.
pugi::xml_node select_node(const pugi::xml_node& ctx, std::string_view query,
                           string_vars vars = {});
// All nodes of the query in document order; an empty set on any error.
pugi::xpath_node_set select_nodes(const pugi::xml_node& ctx, std::string_view query,
                                  string_vars vars = {});
// The query's value as a string (XPath string() rules), empty on any error.
std::string select_string(const pugi::xml_node& ctx, std::string_view query, string_vars vars = {});

// Text of the first child element named `name`, empty when there is none.
std::string child_text(const pugi::xml_node& node, std::string_view name);
// Value of the attribute `name`, empty when there is none.
std::string attr(const pugi::xml_node& node, std::string_view name);
// The attribute read as a number (core/text's lenient parsing); `fallback` when missing or bad.
int attr_int(const pugi::xml_node& node, std::string_view name, int fallback = 0);
float attr_float(const pugi::xml_node& node, std::string_view name, float fallback = 0.0f);

// Number of compiled queries held by this thread's cache (for tests and benchmarks), and a way
// to drop them.
std::size_t query_cache_size();
void clear_query_cache();

}  // namespace engine::xml
