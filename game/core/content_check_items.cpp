// The content checker's item checks: every item of the four item documents shows (a name, a
// description, a picture, a model or the stand-in box, its textures and materials), the uids
// the game names exist in the document their first digit picks, and the documents that name
// items (prizes, recipes), the hair styles, the songs, the language list and the topic folder.
#include <algorithm>
#include <cctype>

#include <pugixml.hpp>

#include "engine/core/text.h"
#include "engine/data/xml.h"
#include "engine/resource/resources.h"
#include "engine/scene/type_registry.h"
#include "game/core/content_check_detail.h"

namespace game::content_check::detail {

namespace {

// An empty path counts as a missing file, so callers for which the path is optional test for that
// first.
bool has_file(const std::string& path, const std::vector<std::string>& exts) {
    return !path.empty() && engine::resources::locate(path, exts).has_value();
}

std::string last_component(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The nodes are handles into the document, so d must outlive the returned list. A document without
// an "index" root gives an empty list.
std::vector<pugi::xml_node> items_of(const pugi::xml_document& d) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node item : d.child("index").children("item")) out.push_back(item);
    return out;
}

// False covers both a file that didn't load and text that didn't parse. The callers in this file
// then skip the document without a report of their own.
bool read_xml(const std::string& path, pugi::xml_document& d) {
    auto text = engine::resources::load<engine::text_asset>(path);
    return text && engine::xml::load(d, text->text, path);
}

// The part of an item value before its first "/": "90301/100" -> "90301".
std::string uid_of(const std::string& value) { return value.substr(0, value.find('/')); }

}  // namespace

// Reports what one item lacks and also records its texture, price and model by uid. check_items
// reads those records after the documents are done, so they are filled before the early returns
// below.
void checker::check_item(const pugi::xml_node& item, const std::string& doc, bool& needs_box) {
    using engine::xml::child_text;
    const std::string uid = child_text(item, "uid");
    const std::string at = doc + ": " + uid;
    if (child_text(item, "name").empty()) miss("documents", at, "no name");
    if (child_text(item, "text").empty()) miss("documents", at, "no description");
    if (!has_file("item/i" + uid, image_exts)) miss("documents", at, "no picture item/i" + uid);
    // Textures and materials are optional: an empty entry passes, and a named one must exist.
    for (const char* tex : {"tex", "tex2"}) {
        const std::string p = child_text(item, tex);
        if (!p.empty() && !has_file(p, image_exts))
            miss("documents", at, std::string(tex) + " texture '" + p + "' is missing");
    }
    for (const char* mat : {"mat", "mat2"}) {
        const std::string p = child_text(item, mat);
        if (!p.empty() && !has_file(p, {".mat"}))
            miss("documents", at, std::string(mat) + " material '" + p + "' is missing");
    }
    textured_[uid] = !child_text(item, "tex").empty();
    // A price of 1 is the lowest that counts; 0, which also stands in for a price that doesn't
    // parse, marks the item as not for sale.
    priced_[uid] = engine::parse_int_or(child_text(item, "price"), 0) >= 1;
    models_[uid] = child_text(item, "file");
    const std::string file = child_text(item, "file");
    // Having no model is allowed. The flag is raised and not lowered again, so one such item among
    // all the documents is enough for check_items to require the box.
    if (file.empty()) {
        needs_box = true;
        return;
    }
    engine::object* root = engine::resources::load_template(file);
    if (!root) {
        miss("documents", at, "model '" + file + "' is missing");
        return;
    }
    // The rows for a model are filed under the last part of its path, so a file of "items/cake"
    // looks up "cake". Models without rows need no further check.
    const json* by_name = section(*section(contract_, "documents"), "items");
    by_name = by_name ? section(*by_name, "templates") : nullptr;
    const json* rows = by_name ? section(*by_name, last_component(file)) : nullptr;
    if (rows) check_template_rows(*rows, file, *root);
}

// Runs the contract's rows on a template as if it were a scene with a single root, pairing the
// loaded object with its authored view. Several items may share a model, so a path is marked on
// its first check and skipped afterwards. A template that can't be read is not marked.
void checker::check_template_rows(const json& rows, const std::string& path, engine::object& root) {
    const authored* a = files.read_template(path);
    if (!a || !checked_templates_.insert(path).second) return;
    tree t;
    t.where = "templates";
    t.path = path;
    t.roots = {&root};
    t.files = {*a};
    check_rows(rows, t, &root, path);
}

// Works in two passes: first it reads the item documents and gathers uids, models, textures and
// prices, then it tests the lists in the spec and the shops against them. It also fills
// item_uids_, which check_lists relies on, so it has to run before that.
void checker::check_items(const json& spec) {
    // Each document with the first uid digits it holds ("*": any other digit).
    std::vector<std::pair<std::string, std::string>> docs;
    // The document paths are not in the spec itself. Each row names a component type and field,
    // and the values authored there are the paths.
    const json* from = section(spec, "from");
    for (const json& f : from ? *from : json::array()) {
        const std::string first = engine::string_member(f, "first");
        for (const auto& [t, value] :
             values_of(engine::string_member(f, "type"), engine::string_member(f, "field")))
            if (value->is_string()) docs.emplace_back(value->get<std::string>(), first);
    }
    // Digit matches are tried before the "*" entry, so the order of the rows doesn't matter. With
    // one document for "12" and one for "*", uid "1005" goes to the first and "90201" to the
    // second. An empty uid falls to "*" as well, and without a fitting entry the result is empty.
    auto doc_for = [&](const std::string& uid) -> std::string {
        for (const auto& [path, first] : docs)
            if (!uid.empty() && first.find(uid[0]) != std::string::npos) return path;
        for (const auto& [path, first] : docs)
            if (first == "*") return path;
        return {};
    };
    bool needs_box = false;
    std::map<std::string, std::set<std::string>> uids_in;  // document -> uids
    for (const auto& [path, first] : docs) {
        pugi::xml_document d;
        // A skipped document leaves no uids behind, so the uids the spec requires of it are
        // reported as absent further down.
        if (!read_xml(path, d)) continue;
        for (const pugi::xml_node& item : items_of(d)) {
            const std::string uid = engine::xml::child_text(item, "uid");
            uids_in[path].insert(uid);
            item_uids_.insert(uid);
            if (doc_for(uid) != path)
                miss("documents", path + ": " + uid,
                     "is in the wrong document; the game looks in " + doc_for(uid));
            check_item(item, path, needs_box);
        }
    }
    // A uid that no document claims is passed over, since there is no document to report it
    // against.
    for (const std::string& uid : strings(section(spec, "uids"))) {
        const std::string path = doc_for(uid);
        if (!path.empty() && !uids_in[path].count(uid)) miss("documents", path, "no item " + uid);
    }
    // Items the code recognises by the name of their model.
    if (const json* named = section(spec, "models"))
        for (auto it = named->begin(); it != named->end(); ++it) {
            // A uid found in no document is left alone here, as this check is about the model's
            // name. Only the last part of the path is compared, so the folder may differ.
            auto m = models_.find(it.key());
            if (m == models_.end() || last_component(m->second) == it.value().get<std::string>())
                continue;
            miss("documents", doc_for(it.key()) + ": " + it.key(),
                 "needs a model named " + it.value().get<std::string>() +
                     (m->second.empty() ? " (it has none)" : " (it has " + m->second + ")"));
        }
    for (const std::string& uid : strings(section(spec, "with_tex")))
        if (auto it = textured_.find(uid); it != textured_.end() && !it->second)
            miss("documents", doc_for(uid) + ": " + uid,
                 "no tex (the game shows it by its texture)");
    // What a shop stocks must be there to buy: an item of the documents with a price (one
    // priced below 1 is never sold).
    for (const auto& [t, value] : values_of("cs_shop", "shop_array")) {
        // An entry of "0" is skipped, and what follows a slash is cut off before the uid is looked
        // up.
        if (!value->is_array()) continue;
        for (const json& v : *value) {
            if (!v.is_string() || v.get<std::string>() == "0") continue;
            const std::string uid = uid_of(v.get<std::string>());
            // Existence comes first, because a price is recorded for the items read above; asking
            // for the price of an unknown uid would give false and a misleading message.
            if (!item_uids_.count(uid))
                miss(t->where, t->path, "a shop sells " + uid + ", which no document holds");
            else if (!priced_[uid])
                miss(t->where, t->path, "a shop sells " + uid + ", which has no price");
        }
    }
    // This has to wait until the documents have been read, since only then is it known whether an
    // item goes without a model.
    const std::string box = engine::string_member(spec, "box");
    if (needs_box && !box.empty() && !engine::resources::locate(box, {".json"}))
        miss("resources", box, "missing template (the stand-in box of items without a model)");
}

// Tests the styles the spec lists, not those the document happens to hold, so extra entries in the
// document go unchecked. For duplicate uids emplace keeps the first entry.
void checker::check_hair(const json& spec) {
    using engine::xml::child_text;
    const std::string icon = engine::string_member(spec, "icon");
    for (const std::string& path : document_paths(spec)) {
        pugi::xml_document d;
        if (!read_xml(path, d)) continue;
        std::map<std::string, pugi::xml_node> styles;
        for (const pugi::xml_node& item : items_of(d))
            styles.emplace(child_text(item, "uid"), item);
        for (const std::string& style : strings(section(spec, "styles"))) {
            auto it = styles.find(style);
            if (it == styles.end()) {
                miss("documents", path, "no hair style '" + style + "'");
                continue;
            }
            const std::string file = child_text(it->second, "file");
            const std::string tex = child_text(it->second, "tex");
            engine::object* root = file.empty() ? nullptr : engine::resources::load_template(file);
            if (!root)
                miss("documents", path + ": " + style, "hair model '" + file + "' is missing");
            else if (const json* rows = section(spec, "template_rows"))
                check_template_rows(*rows, file, *root);
            // Unlike an item's texture this one is required, so an empty entry is reported too.
            if (!has_file(tex, image_exts))
                miss("documents", path + ": " + style, "hair texture '" + tex + "' is missing");
            // The picture's path is the icon prefix with the style's name joined straight on; an
            // empty prefix turns this check off.
            if (!icon.empty() && !has_file(icon + style, image_exts))
                miss("documents", path + ": " + style, "no salon picture " + icon + style);
        }
    }
}

// Checks the documents that refer to items by uid. The prize and recipe checks look uids up in
// item_uids_, so with check_items not yet run their references would be reported as unknown.
void checker::check_lists(const json& spec) {
    using engine::xml::child_text;
    // Calls fn for the items of the documents named by one section of the spec. A section that is
    // absent or a document that can't be read is passed over.
    auto each_item = [&](const char* key, const auto& fn) {
        const json* s = section(spec, key);
        if (!s) return;
        for (const std::string& path : document_paths(*s)) {
            pugi::xml_document d;
            if (!read_xml(path, d)) continue;
            for (const pugi::xml_node& item : items_of(d)) fn(*s, path, item);
        }
    };
    auto known = [&](const std::string& uid) { return item_uids_.count(uid) > 0; };
    each_item("prizes", [&](const json& s, const std::string& path, const pugi::xml_node& item) {
        const std::string at = path + ": " + child_text(item, "uid");
        if (!known(child_text(item, "uid"))) miss("documents", at, "the capsule is no item");
        int n = 0;
        // A prize may carry more after a slash, so "90301/100" is looked up as "90301". The limit
        // comes from the section's "max", or is 8 without one.
        for (pugi::xml_node p : item.children("prize")) {
            ++n;
            if (!known(uid_of(p.text().as_string())))
                miss("documents", at, std::string("prize ") + p.text().as_string() + " is no item");
        }
        if (n > s.value("max", 8)) miss("documents", at, std::to_string(n) + " prizes, at most 8");
    });
    each_item("recipes", [&](const json&, const std::string& path, const pugi::xml_node& item) {
        const std::string uid = child_text(item, "uid");
        if (!known(uid)) miss("documents", path + ": " + uid, "the dish is no item");
        // Ingredients are compared by their whole text, without cutting at a slash as prizes are,
        // so they have to be bare uids.
        for (const char* part : {"req", "opt"})
            for (pugi::xml_node r : item.children(part))
                if (!known(r.text().as_string()))
                    miss("documents", path + ": " + uid,
                         std::string(part) + " " + r.text().as_string() + " is no item");
    });
    each_item("songs", [&](const json& s, const std::string& path, const pugi::xml_node& item) {
        const std::string at = path + ": " + child_text(item, "uid");
        for (const char* f : {"range", "speed", "level"})
            if (child_text(item, f).empty()) miss("documents", at, std::string("no ") + f);
        const std::string range = child_text(item, "range");
        std::string lacking;
        // Splits the range at its slashes. For "c4/d4" the first pass takes "c4" and moves to 3;
        // the second finds no slash, so min turns npos into the length 5, takes "d4" and moves to
        // 6, past the end. The missing clips are gathered into one message per song.
        for (std::size_t from = 0; !range.empty() && from <= range.size();) {
            const auto slash = std::min(range.find('/', from), range.size());
            const std::string clip =
                engine::string_member(s, "clips") + range.substr(from, slash - from);
            if (!has_file(clip, {".wav", ".ogg"})) lacking += (lacking.empty() ? "" : ", ") + clip;
            from = slash + 1;
        }
        if (!lacking.empty()) miss("documents", at, "no note sounds " + lacking);
    });
    // A language needs an item whose "lang" attribute equals its code exactly.
    if (const json* s = section(spec, "languages"))
        for (const std::string& path : document_paths(*s)) {
            pugi::xml_document d;
            if (!read_xml(path, d)) continue;
            for (const std::string& code : strings(section(*s, "codes")))
                if (!d.child("index").find_child_by_attribute("item", "lang", code.c_str()))
                    miss("documents", path, "no line for language '" + code + "'");
        }
}

// Names are gathered in lower case, so the "needs" entries in the spec have to be written in lower
// case to match. The length test uses the name as it stands and lets a name of exactly the minimum
// pass.
void checker::check_folder(const json& spec) {
    const std::string folder = engine::string_member(spec, "folder");
    const std::size_t shortest = spec.value("min_name", 6);
    std::set<std::string> names;
    for (const auto& asset : engine::resources::load_all<engine::text_asset>(folder)) {
        std::string lower = asset->name;
        // The lambda takes unsigned char because std::tolower is undefined for negative values,
        // which a plain char can hold for non-ASCII bytes.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        names.insert(lower);
        if (asset->name.size() < shortest)
            miss("documents", asset->path, "a name shorter than " + std::to_string(shortest));
    }
    for (const std::string& need : strings(section(spec, "needs")))
        if (!names.count(need)) miss("documents", folder + "/" + need, "missing document");
}

}  // namespace game::content_check::detail
