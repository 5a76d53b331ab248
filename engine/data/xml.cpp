/*
 * Runs XPath queries over pugixml trees and reads child text and attributes, turning errors into
 * empty results or fallbacks. A select call goes through prepare, which finds or compiles the
 * query in this thread's cache and binds the caller's values, and then evaluates it on the context
 * node. Compiled queries are reused with new values each time, so a pointer from prepare is meant
 * to be used at once and not kept. The child and attribute helpers walk the node directly and
 * never touch the cache.
 */
#include "engine/data/xml.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/text.h"

namespace engine::xml {
namespace {

constexpr std::size_t max_cached_queries = 512;

// A compiled query with its own variable set. The query holds pointers into the set, so the set
// lives on the heap and is declared first (destroyed last).
struct compiled {
    std::unique_ptr<pugi::xpath_variable_set> set;
    std::vector<pugi::xpath_variable*> vars;  // in the order the caller names them
    // Null when the text did not compile; the entry is cached all the same.
    std::unique_ptr<pugi::xpath_query> query;
    // Keeps a query of the wrong type from logging on every call.
    bool type_warned = false;
};

struct query_cache {
    std::unordered_map<std::string, compiled> entries;
    std::string key;    // reused so a lookup does not allocate
    std::string value;  // same, for a variable's value (pugixml wants it zero-terminated)
};

// One cache per thread, so binding variables in one thread cannot disturb a query being evaluated
// in another, and no lock is needed.
query_cache& cache() {
    thread_local query_cache c;
    return c;
}

// Variables are declared before the query is compiled, because pugixml resolves each $name against
// the set at compile time and rejects an unknown one.
compiled compile(std::string_view text, string_vars vars) {
    compiled c;
    c.set = std::make_unique<pugi::xpath_variable_set>();
    for (const auto& [name, value] : vars)
        c.vars.push_back(c.set->add(std::string(name).c_str(), pugi::xpath_type_string));
    try {
        c.query = std::make_unique<pugi::xpath_query>(std::string(text).c_str(), c.set.get());
    } catch (const pugi::xpath_exception& e) {
        log::warn("xml: bad query \"", text, "\": ", e.what());
        // prepare stores this null query, so later calls fail quietly without compiling or warning
        // again until the cache is emptied.
        c.query.reset();
    }
    return c;
}

// The compiled query with the variables bound, or null when the query does not compile.
compiled* prepare(std::string_view text, string_vars vars) {
    query_cache& qc = cache();
    qc.key.assign(text);
    // Names are part of the key because they decide which variables the query was compiled with;
    // values are not, so one entry serves them all. The zero byte keeps the names "ab", "c" apart
    // from "a", "bc".
    for (const auto& [name, value] : vars) {
        qc.key += '\0';
        qc.key.append(name);
    }
    auto it = qc.entries.find(qc.key);
    if (it == qc.entries.end()) {
        // Emptying the map destroys every compiled query, so any pointer returned earlier by
        // prepare dangles after this.
        if (qc.entries.size() >= max_cached_queries) qc.entries.clear();
        it = qc.entries.emplace(qc.key, compile(text, vars)).first;
    }
    compiled& c = it->second;
    if (!c.query) return nullptr;
    std::size_t i = 0;
    // Binds by position, which works because the key fixes the order of names: vars[i] was added
    // for the i-th name. Every variable is set again on each call, so no value is left over from
    // the previous one.
    for (const auto& [name, value] : vars) {
        qc.value.assign(value);
        if (c.vars[i]) c.vars[i]->set(qc.value.c_str());
        ++i;
    }
    return &c;
}

compiled* prepare_node_set(std::string_view text, string_vars vars) {
    compiled* c = prepare(text, vars);
    if (!c) return nullptr;
    if (c->query->return_type() != pugi::xpath_type_node_set) {
        if (!c->type_warned) log::warn("xml: query \"", text, "\" does not select nodes");
        c->type_warned = true;
        return nullptr;
    }
    return c;
}

}  // namespace

bool load(pugi::xml_document& doc, std::string_view text, std::string_view source) {
    const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
    if (r) return true;
    // Line and column help whoever edits the file; the offset is into the text as given.
    const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(r.offset, 0));
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    log::warn("xml: ", source, ": ", r.description(), " at line ", line, ", column ", column);
    // pugixml keeps the part of the tree it had parsed before the error; this drops it.
    doc.reset();
    return false;
}

pugi::xml_node select_node(const pugi::xml_node& ctx, std::string_view query, string_vars vars) {
    if (!ctx) return {};
    compiled* c = prepare_node_set(query, vars);
    if (!c) return {};
    try {
        // evaluate_node gives the first node in document order; an attribute has no node().
        return c->query->evaluate_node(ctx).node();
    } catch (const pugi::xpath_exception& e) {
        log::warn("xml: query \"", query, "\" failed: ", e.what());
    }
    return {};
}

pugi::xpath_node_set select_nodes(const pugi::xml_node& ctx, std::string_view query,
                                  string_vars vars) {
    if (!ctx) return {};
    compiled* c = prepare_node_set(query, vars);
    if (!c) return {};
    try {
        pugi::xpath_node_set set = c->query->evaluate_node_set(ctx);
        // pugixml does not promise an order for an evaluated set, so it is sorted into document
        // order here.
        set.sort();
        return set;
    } catch (const pugi::xpath_exception& e) {
        log::warn("xml: query \"", query, "\" failed: ", e.what());
    }
    return {};
}

std::string select_string(const pugi::xml_node& ctx, std::string_view query, string_vars vars) {
    if (!ctx) return {};
    // Uses prepare and not prepare_node_set, since a query yielding a number, boolean or string
    // also has a string value.
    compiled* c = prepare(query, vars);
    if (!c) return {};
    try {
        return c->query->evaluate_string(ctx);
    } catch (const pugi::xpath_exception& e) {
        log::warn("xml: query \"", query, "\" failed: ", e.what());
    }
    return {};
}

std::string child_text(const pugi::xml_node& node, std::string_view name) {
    // The first element with the name decides, even when it has no text; later ones of the same
    // name are not tried.
    for (const pugi::xml_node& c : node.children())
        if (c.type() == pugi::node_element && name == c.name()) return c.text().get();
    return {};
}

// An attribute that is present but empty gives the same result as a missing one.
std::string attr(const pugi::xml_node& node, std::string_view name) {
    for (const pugi::xml_attribute& a : node.attributes())
        if (name == a.name()) return a.value();
    return {};
}

int attr_int(const pugi::xml_node& node, std::string_view name, int fallback) {
    // The first attribute with the name settles the result: if its value is not a number the
    // fallback is returned.
    for (const pugi::xml_attribute& a : node.attributes())
        if (name == a.name()) return parse_int_or(a.value(), fallback);
    return fallback;
}

float attr_float(const pugi::xml_node& node, std::string_view name, float fallback) {
    for (const pugi::xml_attribute& a : node.attributes())
        if (name == a.name()) return parse_float_or(a.value(), fallback);
    return fallback;
}

std::size_t query_cache_size() { return cache().entries.size(); }
// Affects the calling thread's cache only.
void clear_query_cache() { cache().entries.clear(); }

}  // namespace engine::xml
