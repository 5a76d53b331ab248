// The content checker's data checks: the templates set on components, the animator
// controllers of the characters, the XML documents (text keys, items, hair styles, songs,
// prizes, recipes, the topic folder) and the resources loaded by fixed paths.
#include <set>

#include <pugixml.hpp>

#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/data/xml.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/resource/resources.h"
#include "engine/scene/object.h"
#include "engine/scene/type_registry.h"
#include "game/core/content_check_detail.h"

namespace game::content_check::detail {

namespace {

// Whether a resource of the kind exists at the content path. Templates are built (their own
// problems are logged and reported); the rest only has to be there.
bool exists(std::string_view kind, const std::string& path) {
    namespace res = engine::resources;
    // An empty path is answered before any lookup, so a contract row whose path is "" comes out as
    // a miss.
    if (path.empty()) return false;
    // Finding the file comes first, so a path with no .json behind it never reaches load_template.
    // A file that is found must then also build into a root.
    if (kind == "template")
        return res::locate(path, {".json"}).has_value() && res::load_template(path) != nullptr;
    if (kind == "texture" || kind == "sprite") return res::locate(path, image_exts).has_value();
    if (kind == "audio") return res::locate(path, {".wav", ".ogg"}).has_value();
    if (kind == "material") return res::locate(path, {".mat"}).has_value();
    // A controller has to get through its loader; unlike an image or a clip, a file on disk is not
    // enough.
    if (kind == "controller") return res::load<engine::animator_controller>(path) != nullptr;
    // Any kind not named above ends here and is looked for as a text asset, so a new kind needs
    // its own line before this one.
    return res::load<engine::text_asset>(path) != nullptr;
}

// A document set on a component: its content path and parsed text.
struct document {
    std::string path;
    // Owns the nodes. The entries of items are only handles into this tree, so they hold for as
    // long as doc lives and is not loaded again.
    pugi::xml_document doc;
    std::map<std::string, pugi::xml_node> items;  // by uid, first wins
};

// Fills a fresh document in place and returns false when the text cannot be loaded or parsed. The
// items of an earlier read are not cleared, so callers pass a new document for each path.
bool read_document(const std::string& path, document& d) {
    auto text = engine::resources::load<engine::text_asset>(path);
    if (!text || !engine::xml::load(d.doc, text->text, path)) return false;
    d.path = path;
    // Without an index element, child() gives a null node and the loop makes no pass. The read
    // still succeeds with no items, and every key asked for later is then reported.
    for (pugi::xml_node item : d.doc.child("index").children("item"))
        d.items.emplace(engine::xml::child_text(item, "uid"), item);
    return true;
}

int count_children(pugi::xml_node n, const char* name) {
    int k = 0;
    // empty() tells whether the handle is null, not whether the element has content, so an element
    // without text still counts. Only direct children are seen, not deeper ones.
    for (pugi::xml_node c : n.children(name)) k += !c.empty();
    return k;
}

}  // namespace

// The extern declaration in the header gives this constant external linkage. Without it a const at
// namespace scope would be private to this file and the other files could not link to it.
const std::vector<std::string> image_exts = {".png", ".jpg", ".jpeg", ".tga", ".bmp"};

std::vector<std::string> strings(const json* list) {
    std::vector<std::string> out;
    // Elements that are not strings are dropped one by one and the rest kept: ["a", 3, "b"] gives
    // a and b. Null is accepted, so the result of section() can be passed straight in.
    if (list && list->is_array())
        for (const json& s : *list)
            if (s.is_string()) out.push_back(s.get<std::string>());
    return out;
}

bool has_type(const engine::object& o, std::string_view type) {
    for (const auto& c : o.components())
        if (engine::type_registry::name_of(*c) == type) return true;
    return false;
}

// Works on the loaded trees, so they must be filled before this is called. The built object tells
// which components it has, while the value comes from the authored view, as the file writes it.
void checker::check_templates() {
    const json* list = section(contract_, "templates");
    if (!list) return;
    // Keys are made of tree, type, field and value, so twenty objects of one scene set to the same
    // value are checked once. The tree is part of the key because the same name in another scene
    // can mean another object.
    std::set<std::string> seen;
    for (const json& entry : *list) {
        const std::string type = engine::string_member(entry, "type");
        const std::string field = engine::string_member(entry, "field");
        const engine::type_info* info = engine::type_registry::global().find(type);
        // A misspelt type or field would match no object and the entry would pass without checking
        // anything, so it is reported as a mistake in the contract.
        if (!info || !info->field(field)) {
            contract_error("templates: " + type + " has no field '" + field + "'");
            continue;
        }
        const json* rows = section(entry, "rows");
        if (!rows) continue;
        // A template field may name a template file or an object of the scene (a hidden
        // original that the code clones).
        for (const tree& t : trees) {
            // A lambda cannot call itself by name, so it is handed to itself as self to walk down
            // the children.
            auto look = [&](auto& self, engine::object& o) -> void {
                const json* v = has_type(o, type) ? set_value(match(t, o), type, field) : nullptr;
                if (v && v->is_string() && seen.insert(t.where + type + field + v->dump()).second) {
                    // An object of the scene wins over a template file of the same name. The
                    // template is only loaded when resolve finds nothing.
                    if (engine::object* original = resolve(t, o, *v))
                        check_rows(*rows, t, original, v->get<std::string>());
                    else if (engine::object* root =
                                 engine::resources::load_template(v->get<std::string>()))
                        check_template_rows(*rows, v->get<std::string>(), *root);
                }
                for (engine::object* c : o.children()) self(self, *c);
            };
            for (engine::object* r : t.roots) look(look, *r);
        }
    }
}

// Works in two passes: first collect the controller paths from all trees, then check each one. A
// controller shared by many characters is thus checked once, in path order.
void checker::check_controllers() {
    const json* spec = section(contract_, "controllers");
    if (!spec) return;
    std::set<std::string> paths;
    // The controllers set on the components named, on objects that also carry "with" (an
    // animator on a character, not on a tail).
    const json* from_list = section(*spec, "from");
    // The conditional gives a temporary copy of the list, which the loop keeps alive until it
    // ends. Without a "from" list it is an empty array and no controller is collected.
    for (const json& from : from_list ? *from_list : json::array()) {
        const std::string type = engine::string_member(from, "type");
        const std::string field = engine::string_member(from, "field");
        const std::string with = engine::string_member(from, "with");
        for (const tree& t : trees) {
            auto look = [&](auto& self, engine::object& o) -> void {
                // With an empty "with", every object that carries the type counts.
                if (has_type(o, type) && (with.empty() || has_type(o, with)))
                    if (const json* v = set_value(match(t, o), type, field); v && v->is_string())
                        paths.insert(v->get<std::string>());
                for (engine::object* c : o.children()) self(self, *c);
            };
            for (engine::object* r : t.roots) look(look, *r);
        }
    }
    for (const std::string& path : paths) {
        auto ctrl = engine::resources::load<engine::animator_controller>(path);
        if (!ctrl) continue;  // reported by the scene's load
        check_controller(*ctrl, path, *spec);
    }
}

void checker::check_controller(const engine::animator_controller& ctrl, const std::string& path,
                               const json& spec) {
    const json* layers = section(spec, "layers");
    // Layers are matched by position. If the contract lists three and the controller has two,
    // "layer 2 is missing" is reported; layers beyond the contract's list are ignored. An empty
    // list asks only that the layer exists.
    for (std::size_t i = 0; layers && i < layers->size(); ++i) {
        const std::string layer = "layer " + std::to_string(i);
        if (i >= ctrl.layers.size()) {
            miss("animators", path, layer + " is missing");
            continue;
        }
        for (const std::string& name : strings(&(*layers)[i])) {
            const auto& states = ctrl.layers[i].states;
            auto it = std::find_if(states.begin(), states.end(),
                                   [&](const engine::anim_state& s) { return s.name == name; });
            if (it == states.end()) miss("animators", path, layer + ": no state '" + name + "'");
        }
    }
    // With no layers this is an empty list, so the tag map below finds nothing to compare and each
    // tag of layer0_tags is reported.
    const auto& body =
        ctrl.layers.empty() ? std::vector<engine::anim_state>{} : ctrl.layers.front().states;
    if (const json* tags = section(spec, "tags"))
        for (auto it = tags->begin(); it != tags->end(); ++it) {
            auto s = std::find_if(body.begin(), body.end(), [&](const engine::anim_state& st) {
                return st.name == it.key();
            });
            // Only a state that exists with another tag is a miss here. If the contract wants
            // "run" tagged "move", a "run" tagged "idle" is reported, but an absent "run" is left
            // to the layer lists above.
            if (s != body.end() && s->tag != it.value())
                miss("animators", path,
                     "layer 0: state '" + it.key() + "' is tagged '" + s->tag + "', needs " +
                         it.value().dump());
        }
    // One state with the tag is enough, whatever its name.
    for (const std::string& tag : strings(section(spec, "layer0_tags")))
        if (std::none_of(body.begin(), body.end(),
                         [&](const engine::anim_state& s) { return s.tag == tag; }))
            miss("animators", path, "layer 0: no state tagged '" + tag + "'");
    // The message below picks its word by the first letter of the key, "t" for trigger and
    // anything else for float, so a further kind needs that choice extended too.
    const std::pair<const char*, engine::anim_param_type> kinds[] = {
        {"triggers", engine::anim_param_type::trigger},
        {"floats", engine::anim_param_type::floating}};
    for (const auto& [key, kind] : kinds)
        for (const std::string& name : strings(section(spec, key))) {
            const int p = ctrl.find_parameter(name);
            // A parameter with the right name but the wrong type is reported just like an absent
            // one.
            if (p < 0 || ctrl.parameters[static_cast<std::size_t>(p)].type != kind)
                miss("animators", path,
                     std::string("no ") + (key[0] == 't' ? "trigger" : "float") + " parameter '" +
                         name + "'");
        }
}

// The contract maps type to field to kind of resource. Each field is tested in two places: the
// values set in the loaded trees, and the templates read so far.
void checker::check_path_fields() {
    const json* spec = section(contract_, "path_fields");
    if (!spec) return;
    for (auto type = spec->begin(); type != spec->end(); ++type) {
        const engine::type_info* info = engine::type_registry::global().find(type.key());
        for (auto f = type.value().begin(); f != type.value().end(); ++f) {
            // The type is looked up once, but an unknown one gives an error for each field listed
            // under it, so no row is passed over silently.
            if (!info || !info->field(f.key())) {
                contract_error("path_fields: " + type.key() + " has no field '" + f.key() + "'");
                continue;
            }
            // The kind must be written as a string; get throws on any other JSON type.
            const std::string kind = f.value().get<std::string>();
            auto test = [&](const std::string& where, const json& v) {
                if (v.is_string() && !exists(kind, v.get<std::string>()))
                    miss(where, v.get<std::string>(),
                         "missing " + kind + " (" + type.key() + "." + f.key() + ")");
            };
            for (const auto& [t, v] : values_of(type.key(), f.key())) test(t->where, *v);
            auto walk = [&](auto& self, const authored& a) -> void {
                if (const json* v = set_value(&a, type.key(), f.key())) test("templates", *v);
                for (const authored& c : a.children) self(self, c);
            };
            // This map holds what has been read by now, so the call belongs after the steps that
            // read templates. An unreadable template has an empty list and is passed over.
            for (const auto& [path, roots] : files.templates())
                for (const authored& a : roots) walk(walk, a);
        }
    }
}

void checker::check_resources() {
    const json* list = section(contract_, "resources");
    if (!list) return;
    for (const json& r : *list) {
        const std::string path = engine::string_member(r, "path");
        const std::string kind = engine::string_member(r, "kind");
        if (!exists(kind, path)) miss("resources", path, "missing " + kind);
    }
}

// Documents ------------------------------------------------------------------------------

std::vector<std::string> checker::document_paths(const json& spec) const {
    // Keeps the paths in the order found and drops repeats: values a, b, a give a, b.
    std::vector<std::string> out;
    const json* from = section(spec, "from");
    if (!from) return out;
    for (const json& f : *from) {
        const std::string type = engine::string_member(f, "type");
        const std::string field = engine::string_member(f, "field");
        for (const auto& [t, value] : values_of(type, field))
            if (value->is_string() &&
                std::find(out.begin(), out.end(), value->get<std::string>()) == out.end())
                out.push_back(value->get<std::string>());
    }
    return out;
}

void checker::check_documents() {
    const json* docs = section(contract_, "documents");
    if (!docs) return;
    // Both text documents go through one routine; the flag only chooses which component field
    // supplies the extra keys and how they are prefixed.
    if (const json* s = section(*docs, "system")) check_text_document(*s, true);
    if (const json* s = section(*docs, "message")) check_text_document(*s, false);
    if (const json* s = section(*docs, "items")) check_items(*s);
    if (const json* s = section(*docs, "hair")) check_hair(*s);
    if (const json* s = section(*docs, "lists")) check_lists(*s);
    if (const json* s = section(*docs, "folder")) check_folder(*s);
}

void checker::check_text_document(const json& spec, bool system) {
    // Each document found must hold all the keys by itself; a key present in one does not make up
    // for its absence in another.
    for (const std::string& path : document_paths(spec)) {
        document d;
        if (!read_document(path, d)) continue;
        for (const std::string& key : strings(section(spec, "keys")))
            if (!d.items.count(key)) miss("documents", path, "no text key '" + key + "'");
        if (const json* tables = section(spec, "tables"))
            for (auto t = tables->begin(); t != tables->end(); ++t) {
                auto it = d.items.find(t.key());
                if (it == d.items.end()) {
                    miss("documents", path, "no table '" + t.key() + "'");
                    continue;
                }
                // The numbers are minimums. A table "menu" with 3 "line" children where the
                // contract says 5 gives "'menu' has 3 line, needs 5"; 6 would pass.
                for (auto e = t.value().begin(); e != t.value().end(); ++e) {
                    const int n = count_children(it->second, e.key().c_str());
                    if (n < e.value().get<int>())
                        miss("documents", path,
                             "'" + t.key() + "' has " + std::to_string(n) + " " + e.key() +
                                 ", needs " + std::to_string(e.value().get<int>()));
                }
            }
        // Keys the scenes name: spot messages in the message document, shop titles in the
        // system one.
        const char* type = system ? "cs_shop" : "cs_action";
        const char* field = system ? "shop_name" : "message";
        // A shop_name of "12" is looked up as "s-12", a message of "12" as plain "12".
        const std::string prefix = system ? "s-" : "";
        for (const auto& [t, value] : values_of(type, field)) {
            // The value "0" is treated as naming no text, so it is not looked up.
            if (!value->is_string() || value->get<std::string>() == "0") continue;
            const std::string key = prefix + value->get<std::string>();
            // Filed under the scene that sets the value, not under "documents", so the list shows
            // where the key is used.
            if (!d.items.count(key))
                miss(t->where, path,
                     "no text key '" + key + "' (" + type + "." + field + " in the scene)");
        }
    }
}

}  // namespace game::content_check::detail
