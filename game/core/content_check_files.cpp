// The authored view of scene and template files: which fields each file sets on which
// component, following templates and overrides as the engine's scene reader does. Problems in
// the files are the engine's to report; here a broken entry is simply left out.
#include <algorithm>

#include "engine/resource/resources.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/type_registry.h"
#include "game/core/content_check_detail.h"

namespace game::content_check::detail {

namespace {

// Merges a component list into the fields already held, keyed by component type and then by field
// name. A value set here replaces the earlier one and the rest stay, which is how an instance
// keeps what its template set. Two entries of the same type in one list end up in one map, the
// later one winning field by field.
void add_components(authored& a, const json& list) {
    if (!list.is_array()) return;
    for (const json& c : list) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
        // The lookup creates the entry even if the component sets no fields, so the type is still
        // recorded on the object.
        auto& fields = a.fields[c["type"].get<std::string>()];
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "path")
                fields[it.key()] = it.value();
    }
}

// Follows a slash-separated path of child names down from a. An empty path gives a itself, and a
// step without a match gives null. Among children of the same name the first is taken. The result
// points into a children vector, so it must not be kept across a change to that vector.
authored* child_at(authored& a, std::string_view path) {
    authored* at = &a;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        // With "panel/icon" the first pass looks for "panel" and leaves "icon"; the second finds
        // no slash, leaves an empty path and so ends the loop.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        auto it = std::find_if(at->children.begin(), at->children.end(),
                               [&](const authored& c) { return c.name == step; });
        if (it == at->children.end()) return nullptr;
        at = &*it;
    }
    return at;
}

}  // namespace

// Accepts three layouts: an object with an "objects" list, a bare array of objects, or a single
// root object as templates have. A file that can't be found, read or parsed gives an empty result,
// the same as a file with no objects.
std::vector<authored> authored_files::read(const std::string& path) {
    std::vector<authored> out;
    auto file = engine::resources::locate(path, {".json"});
    if (!file) return out;
    auto text = engine::resources::read_file(*file);
    if (!text) return out;
    json doc;
    try {
        doc = json::parse(*text);
    } catch (const std::exception&) {
        return out;
    }
    const json* list = doc.is_object() && doc.contains("objects") ? &doc["objects"]
                       : doc.is_array()                           ? &doc
                                                                  : nullptr;
    if (!list) {
        out.push_back(build(doc, 1));
    } else if (list->is_array()) {
        for (const json& o : *list)
            if (o.is_object()) out.push_back(build(o, 1));
    }
    return out;
}

// Gives the template's first root, or null. Results are kept by path, and a failed read is kept
// too, as an empty list, so a missing template is not looked up on disk again.
const authored* authored_files::read_template(const std::string& path) {
    if (auto it = templates_.find(path); it != templates_.end())
        return it->second.empty() ? nullptr : &it->second.front();
    // A template that includes itself is the engine's to report; here it reads as missing.
    if (std::find(reading_.begin(), reading_.end(), path) != reading_.end() ||
        static_cast<int>(reading_.size()) >= engine::scene_file::max_depth)
        return nullptr;
    // The path must be on the stack while the file is read: read calls build, which comes back
    // here for nested templates, and the stack is what reveals a cycle or too deep a chain.
    reading_.push_back(path);
    std::vector<authored> roots = read(path);
    reading_.pop_back();
    if (roots.size() > 1) roots.resize(1);
    auto& stored = templates_[path] = std::move(roots);
    return stored.empty() ? nullptr : &stored.front();
}

// Layers the sources from weakest to strongest: the template's copy, then the object's own name,
// components and children, then its overrides. Changing this order changes which value wins.
authored authored_files::build(const json& j, int depth) {
    authored a;
    if (auto t = j.find("template"); t != j.end() && t->is_string()) {
        // Copied rather than referenced, so that what this instance changes below doesn't reach
        // the stored template that other instances start from.
        if (const authored* tmpl = read_template(t->get<std::string>())) a = *tmpl;
    } else {
        a.name = "object";
    }
    if (auto n = j.find("name"); n != j.end() && n->is_string()) a.name = n->get<std::string>();
    if (auto c = j.find("components"); c != j.end()) add_components(a, *c);
    // Own children go after those copied from the template. An object at the depth limit gets none
    // of its own, which bounds the recursion.
    if (auto ch = j.find("children");
        ch != j.end() && ch->is_array() && depth < engine::scene_file::max_depth)
        for (const json& c : *ch)
            if (c.is_object()) a.children.push_back(build(c, depth + 1));
    // Applied last so that a path can reach the children added just above as well as those of the
    // template.
    if (auto ov = j.find("override"); ov != j.end()) apply_overrides(a, *ov);
    return a;
}

// An entry may add whole components through "components", set single fields through "type", or do
// both. Entries run in file order, so a later one overrides an earlier one; one whose path leads
// nowhere is dropped.
void authored_files::apply_overrides(authored& root, const json& list) {
    if (!list.is_array()) return;
    for (const json& ov : list) {
        if (!ov.is_object()) continue;
        authored* target = child_at(root, engine::string_member(ov, "path"));
        if (!target) continue;
        if (auto add = ov.find("components"); add != ov.end()) add_components(*target, *add);
        const std::string type = engine::string_member(ov, "type");
        if (type.empty()) continue;
        auto& fields = target->fields[type];
        for (auto it = ov.begin(); it != ov.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "path")
                fields[it.key()] = it.value();
    }
}

// Treats null and the empty string as not set. Values such as 0, false or an empty array do count
// as set.
const json* set_value(const authored* a, std::string_view type, std::string_view field) {
    if (!a) return nullptr;
    auto t = a->fields.find(std::string(type));
    if (t == a->fields.end()) return nullptr;
    auto f = t->second.find(std::string(field));
    if (f == t->second.end() || f->second.is_null()) return nullptr;
    if (f->second.is_string() && f->second.get<std::string>().empty()) return nullptr;
    return &f->second;
}

// Finds the authored entry of a live object by taking its chain of parents from the root down and
// choosing, at each level, the entry with the same name and the same place among its namesakes.
const authored* match(const tree& t, const engine::object& o) {
    std::vector<const engine::object*> chain;
    for (const engine::object* at = &o; at; at = at->parent()) chain.push_back(at);
    std::reverse(chain.begin(), chain.end());
    // The place among same-named siblings, so the second "trigger_date" matches the second.
    auto place = [](const engine::object& x, const auto& siblings) {
        int n = 0;
        for (const engine::object* s : siblings) {
            if (s == &x) return n;
            n += s->name == x.name;
        }
        return n;
    };
    // The count drops only on a name match, because && skips the decrement otherwise. With n = 1
    // the first namesake takes it to 0 and the second is returned.
    auto pick = [](const std::vector<authored>& list, const std::string& name, int n) {
        for (const authored& a : list)
            if (a.name == name && n-- == 0) return &a;
        return static_cast<const authored*>(nullptr);
    };
    const authored* at = nullptr;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const engine::object& step = *chain[i];
        const int n = step.parent() ? place(step, step.parent()->children()) : place(step, t.roots);
        at = pick(i == 0 ? t.files : at->children, step.name, n);
        // An object without an authored counterpart has no known descendants either, so the search
        // ends here.
        if (!at) return nullptr;
    }
    return at;
}

// Collects the set values of one field from all loaded trees, parents before their children. The
// pointers refer into the trees, so they hold only while the trees stay unchanged.
std::vector<std::pair<const tree*, const json*>> checker::values_of(std::string_view type,
                                                                    std::string_view field) const {
    std::vector<std::pair<const tree*, const json*>> out;
    auto walk = [&](auto& self, const tree& t, const authored& a) -> void {
        if (const json* v = set_value(&a, type, field)) out.emplace_back(&t, v);
        for (const authored& c : a.children) self(self, t, c);
    };
    for (const tree& t : trees)
        for (const authored& a : t.files) walk(walk, t, a);
    return out;
}

}  // namespace game::content_check::detail
