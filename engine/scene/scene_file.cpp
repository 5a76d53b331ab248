/*
 * Turns JSON text into trees of dormant objects in a world and returns their roots through `made`.
 * Scene and template files share one path: the text is parsed, each entry is built depth first
 * with its components and children, its overrides go on last, and the queued reference fixups run
 * once all roots stand. One load_context travels through the whole text. A malformed entry is
 * logged and left out while its siblings still load; text that does not parse builds nothing.
 */
#include "engine/scene/scene_file.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/resource/resources.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"

namespace engine::scene_file {

namespace {

using json = nlohmann::ordered_json;

// A function-local static, so the hook can be set even from another file's static initialiser.
// Until it is set, each "model" path ends in the no-model warning.
model_entry_fn& model_entry() {
    static model_entry_fn fn;
    return fn;
}

void add_model(object& o, const json& j, load_context& ctx) {
    auto it = j.find("model");
    if (it == j.end()) return;
    if (!it->is_string()) {
        ctx.warn("'", o.name, "': \"model\" must be a content path");
        return;
    }
    const std::string path = it->get<std::string>();
    if (!model_entry() || !model_entry()(o, path))
        ctx.warn("'", o.name, "': no model '", path, "'");
}

// Absent keys leave the pose as it is, so an entry changes only the parts it names. The values are
// local to the parent, and rotation is read as Euler angles.
void apply_transform(object& o, const json& j, load_context& ctx) {
    vec3 v;
    if (auto it = j.find("position"); it != j.end()) {
        if (field_codec<vec3>::read(*it, v, ctx))
            o.transform().set_local_position(v);
        else
            ctx.warn("'", o.name, "': bad position");
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        if (field_codec<vec3>::read(*it, v, ctx))
            o.transform().set_local_euler_angles(v);
        else
            ctx.warn("'", o.name, "': bad rotation");
    }
    if (auto it = j.find("scale"); it != j.end()) {
        if (field_codec<vec3>::read(*it, v, ctx))
            o.transform().set_local_scale(v);
        else
            ctx.warn("'", o.name, "': bad scale");
    }
}

void set_fields(component& c, const json& j, load_context& ctx) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type" || key == "enabled" || key == "path") continue;
        type_registry::global().set_field(c, key, it.value(), ctx);
    }
    // Applied after the loop wherever the key stands in the entry, so the component has its fields
    // before it is switched on or off.
    if (auto e = j.find("enabled"); e != j.end() && e->is_boolean()) c.set_enabled(e->get<bool>());
}

void add_components(object& o, const json& list, load_context& ctx) {
    if (!list.is_array()) {
        ctx.warn("'", o.name, "': components must be a list");
        return;
    }
    for (const json& cj : list) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            ctx.warn("'", o.name, "': a component without a type");
            continue;
        }
        const std::string type = cj["type"].get<std::string>();
        component* c = o.add_by_name(type);
        if (!c) {
            ctx.warn("'", o.name, "': unknown component type '", type, "'");
            continue;
        }
        set_fields(*c, cj, ctx);
    }
}

// Each entry picks one target by path, the root when the path is empty. It can place that target,
// add components to it and edit one component, all at once.
void apply_overrides(object& root, const json& list, load_context& ctx) {
    if (!list.is_array()) return;
    for (const json& ov : list) {
        if (!ov.is_object()) continue;
        const std::string path = string_member(ov, "path");
        object* target = path.empty() ? &root : root.find_child(path);
        if (!target) {
            ctx.warn("override: '", root.name, "' has no child '", path, "'");
            continue;
        }
        if (auto a = ov.find("active"); a != ov.end() && a->is_boolean())
            target->set_active(a->get<bool>());
        apply_transform(*target, ov, ctx);
        // New components on a template's child, with references from the instancing file.
        if (auto add = ov.find("components"); add != ov.end()) add_components(*target, *add, ctx);
        const std::string type = string_member(ov, "type");
        if (type.empty()) continue;
        // The first component of that name in attach order wins, so a second one of the same type
        // on this object is not reached. Components added just above are candidates too.
        component* c = nullptr;
        for (const auto& cp : target->components())
            if (type_registry::name_of(*cp) == type) {
                c = cp.get();
                break;
            }
        if (!c) {
            ctx.warn("override: '", target->name, "' has no component ", type);
            continue;
        }
        set_fields(*c, ov, ctx);
    }
}

// Levels of the tree below and including `o`.
int height(const object& o) {
    int below = 0;
    for (const object* ch : o.children()) below = std::max(below, height(*ch));
    return below + 1;
}

// `depth` is the level the new object takes: 1 for a root of the file.
object* build(world& w, const json& j, object* parent, load_context& ctx, int depth);

void build_children(world& w, object& o, const json& j, load_context& ctx, int depth) {
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) {
            ctx.warn("'", o.name, "': children must be a list");
            return;
        }
        if (depth >= max_depth && !it->empty()) {
            ++ctx.problems;
            log::error(ctx.source, ": '", o.name, "' is nested ", depth,
                       " levels deep; its children are left out (at most ", max_depth, ")");
            return;
        }
        for (const json& cj : *it) build(w, cj, &o, ctx, depth + 1);
    }
}

// Returns null for an entry that is left out, and does so before any object is made for it, so a
// refusal leaves nothing half-built in the world.
object* build(world& w, const json& j, object* parent, load_context& ctx, int depth) {
    if (!j.is_object()) {
        ctx.warn("an object entry that is not a JSON object");
        return nullptr;
    }
    object* o = nullptr;
    if (auto t = j.find("template"); t != j.end() && t->is_string()) {
        const std::string path = t->get<std::string>();
        object* tmpl = resources::load_template(path);
        if (!tmpl) {
            ctx.warn("template '", path, "' is left out");
            return nullptr;
        }
        // Checked before cloning, on the deepest level the clone would reach. A template of 3
        // levels placed at depth 4 fills levels 4, 5 and 6, so 4 - 1 + 3 = 6 is what must not
        // exceed max_depth.
        if (const int levels = height(*tmpl); depth - 1 + levels > max_depth) {
            ++ctx.problems;
            log::error(ctx.source, ": template '", path, "' (", levels, " levels) would nest ",
                       depth - 1 + levels, " levels deep; it is left out (at most ", max_depth,
                       ")");
            return nullptr;
        }
        o = &w.clone_dormant(*tmpl, parent);
    } else {
        o = &w.create_dormant(string_member(j, "name", "object"), parent);
    }
    if (auto n = j.find("name"); n != j.end() && n->is_string()) o->name = n->get<std::string>();
    if (auto t = j.find("tag"); t != j.end() && t->is_string()) o->tag = t->get<std::string>();
    if (auto l = j.find("layer"); l != j.end() && l->is_number_integer())
        o->set_layer(l->get<int>());
    if (auto a = j.find("active"); a != j.end() && a->is_boolean()) o->set_active(a->get<bool>());
    apply_transform(*o, j, ctx);
    add_model(*o, j, ctx);
    if (auto c = j.find("components"); c != j.end()) add_components(*o, *c, ctx);
    build_children(w, *o, j, ctx, depth);
    // Last, because a path may name a child that came with the template or one just built from
    // this entry's own list.
    if (auto ov = j.find("override"); ov != j.end()) apply_overrides(*o, *ov, ctx);
    return o;
}

// Returns false only when "objects" is present but is no list. Entries that were left out still
// give true, possibly with nothing added to `made`, so a caller that needs a root must check for
// one.
bool build_file(world& w, const json& doc, load_context& ctx, std::vector<object*>& made,
                json* settings) {
    const json* list = nullptr;
    if (doc.is_object() && doc.contains("objects")) {
        list = &doc["objects"];
    } else if (doc.is_array()) {
        list = &doc;
    }
    if (settings && doc.is_object()) {
        if (auto s = doc.find("settings"); s != doc.end() && s->is_object()) *settings = *s;
    }
    if (!list) {
        // A bare object: a template file of one root.
        if (object* o = build(w, doc, nullptr, ctx, 1)) made.push_back(o);
    } else if (list->is_array()) {
        for (const json& oj : *list)
            if (object* o = build(w, oj, nullptr, ctx, 1)) made.push_back(o);
    } else {
        ctx.warn("\"objects\" must be a list");
        return false;
    }
    ctx.roots = made;
    // References resolve once every object of the file exists.
    for (std::size_t i = 0; i < ctx.fixups.size(); ++i) ctx.fixups[i]();
    return true;
}

// The parser reports bad text by throwing; here that becomes a logged nullopt, so callers can test
// instead of catch.
std::optional<json> parse(const std::string& text, const std::string& source) {
    try {
        return json::parse(text);
    } catch (const std::exception& e) {
        log::error(source, ": not valid JSON: ", e.what());
        return std::nullopt;
    }
}

}  // namespace

// `made` can hold roots even when this returns false: a root is added as soon as its tree is
// finished, and a later exception does not take it back.
bool load_text(world& w, const std::string& text, const std::string& source,
               std::vector<object*>& made, json* settings) {
    auto doc = parse(text, source);
    if (!doc) return false;
    load_context ctx;
    ctx.source = source;
    try {
        return build_file(w, *doc, ctx, made, settings);
    } catch (const std::exception& e) {
        // A shape the reader did not foresee: what was built so far stays, the rest is skipped.
        log::error(source, ": cannot be read: ", e.what());
        return false;
    }
}

std::string scene_path(const std::string& name) { return "scenes/" + name + ".json"; }

bool load_scene(world& w, const std::string& name, std::vector<object*>& made, json& settings) {
    // Located without its extension; scene_path only supplies the name used in messages and as the
    // source.
    auto file = resources::locate("scenes/" + name, {".json"});
    if (!file) {
        log::error("scene '", name, "' has no file ", scene_path(name));
        return false;
    }
    auto text = resources::read_file(*file);
    if (!text) {
        log::error("scene '", name, "' could not be read from ", scene_path(name));
        return false;
    }
    return load_text(w, *text, scene_path(name), made, &settings);
}

// Loads into the current world, not one given by the caller. The root comes back still dormant,
// and a file that yields no root gives null just as an unreadable one does.
object* load_template(const std::filesystem::path& file, const std::string& path) {
    auto text = resources::read_file(file);
    if (!text) return nullptr;
    std::vector<object*> made;
    world& w = world::current();
    if (!load_text(w, *text, path, made) || made.empty()) return nullptr;
    if (made.size() > 1) {
        log::warn(path, ": a template holds one root; the others are dropped");
        for (std::size_t i = 1; i < made.size(); ++i) w.destroy(made[i]);
    }
    return made.front();
}

// Replaces the former hook. It has to be set before files that name models are loaded, since it is
// called while each object is built.
void set_model_entry(model_entry_fn fn) { model_entry() = std::move(fn); }

// Returns an empty list on each failure. A missing or unreadable file is not logged here, while
// one with the wrong content is.
std::vector<std::string> read_scene_list() {
    std::vector<std::string> out;
    auto file = resources::locate("build", {".json"});
    if (!file) return out;
    auto text = resources::read_file(*file);
    if (!text) return out;
    auto doc = parse(*text, "build.json");
    // The document is not const, so indexing a missing "scenes" inserts a null that then fails
    // is_array; a missing list and one of the wrong type take the same path. The is_object test
    // must come first, because indexing an array or a number by key throws.
    if (!doc || !doc->is_object() || !(*doc)["scenes"].is_array()) {
        log::error("build.json: no \"scenes\" list");
        return out;
    }
    for (const json& s : (*doc)["scenes"])
        if (s.is_string()) out.push_back(s.get<std::string>());
    return out;
}

}  // namespace engine::scene_file
