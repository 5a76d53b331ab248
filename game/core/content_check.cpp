// The content checker's run: builds every scene of the folder dormant (nothing wakes, so no
// component runs), collects what the engine's readers log about missing templates, resources
// and references, and checks the contract's rows against what was built.
#include "game/core/content_check.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/source_dir.h"
#include "engine/register_engine.h"
#include "engine/resource/resources.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"
#include "game/core/content_check_detail.h"
#include "game/registry.h"

namespace game::content_check {

namespace detail {

using miss_entry = content_check::miss;

namespace {

// An empty side adds no slash, so rows at the top of a tree are shown without a leading one.
std::string join(const std::string& base, const std::string& path) {
    if (base.empty()) return path;
    if (path.empty()) return base;
    return base + "/" + path;
}

// An object that is switched on below a switched-off parent counts as inactive.
bool active_chain(const engine::object& o) {
    for (const engine::object* at = &o; at; at = at->parent())
        if (!at->active_self()) return false;
    return true;
}

// Visits a parent before its children and cannot be stopped early. Visitors that want the first
// match therefore keep a flag or pointer of their own and ignore the later calls.
template <class F>
void walk(engine::object& o, F& f) {
    f(o);
    for (engine::object* c : o.children()) walk(*c, f);
}

}  // namespace

// Since repeats are dropped, callers that compare the number of misses before and after a check
// see only the new ones.
void checker::miss(const std::string& where, const std::string& path, const std::string& what) {
    // A template instanced many times, or a value set on many spots, says it once.
    if (reported_.insert(where + '\n' + path + '\n' + what).second)
        out_.misses.push_back({where, path, what});
}

// Shares the set of reported lines with the misses; the prefix keeps the two kinds apart.
void checker::contract_error(const std::string& what) {
    if (reported_.insert("contract\n" + what).second) out_.contract_errors.push_back(what);
}

// Null for an absent key and also for a value that is not an object, so lookups can be chained
// without a type test. The result points into j and lives no longer than it does.
const json* checker::section(const json& j, std::string_view key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

const json* checker::group(const std::string& name) const {
    const json* groups = section(contract_, "groups");
    return groups ? section(*groups, name) : nullptr;
}

// With a base, the path is followed straight down from it and activity plays no part. Without one,
// the first segment may name an object at any depth, and one that lacks the rest of the path is
// passed over: "body/hips" finds the first "body" that really has "hips" below it. Activity is
// judged at the object the first segment names and its parents, not further down the path.
// only_inactive tells the caller that the path exists, but solely under switched-off objects.
engine::object* checker::find(const tree& t, engine::object* base, std::string_view path,
                              bool inactive_ok, bool& only_inactive) const {
    only_inactive = false;
    if (base) return path.empty() ? base : base->find_child(path);
    const auto slash = path.find('/');
    const std::string first(path.substr(0, slash));
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    engine::object* inactive_hit = nullptr;
    engine::object* hit = nullptr;
    auto look = [&](engine::object& o) {
        if (hit || o.name != first) return;
        engine::object* at = rest.empty() ? &o : o.find_child(rest);
        if (!at) return;
        if (inactive_ok || active_chain(o))
            hit = at;
        else if (!inactive_hit)
            inactive_hit = at;
    };
    for (engine::object* r : t.roots) walk(*r, look);
    only_inactive = !hit && inactive_hit;
    return hit;
}

void checker::check_rows(const json& rows, const tree& t, engine::object* base,
                         const std::string& base_path) {
    if (!rows.is_array()) {
        contract_error("rows for " + t.where + " must be a list");
        return;
    }
    for (const json& row : rows) check_row(row, t, base, base_path);
}

// A row comes in several forms, tested in a fixed order: a list of paths, an interaction spot, an
// object known by a component or reference, a bare group, and last a path or a choice of paths.
// The first form that fits decides, and keys belonging to a later form are then ignored, so the
// order of these tests is part of the contract's format.
void checker::check_row(const json& row, const tree& t, engine::object* base,
                        const std::string& base_path) {
    if (!row.is_object()) {
        contract_error("a row of " + t.where + " is not an object: " + row.dump());
        return;
    }
    if (auto many = row.find("paths"); many != row.end() && many->is_array()) {
        // Below a missing object everything is missing too; it is said once.
        std::vector<std::string> missing;
        // Parents must be listed before their children for the skip to work. Once "a/b" is
        // missing, "a/b/c" is passed over, while "a/bc" is still checked because the comparison
        // includes the slash.
        for (const json& p : *many) {
            const std::string path = p.is_string() ? p.get<std::string>() : "";
            if (std::any_of(missing.begin(), missing.end(),
                            [&](const std::string& m) { return path.rfind(m + "/", 0) == 0; }))
                continue;
            // The copy keeps all other demands of the row. Dropping "paths" from it is what ends
            // the recursion.
            json one = row;
            one.erase("paths");
            one["path"] = path;
            const std::size_t before = out_.misses.size();
            check_row(one, t, base, base_path);
            if (out_.misses.size() > before) missing.push_back(path);
        }
        return;
    }
    if (row.contains("spot")) {
        check_spot(row, t);
        return;
    }
    if (row.contains("with") || row.contains("at")) {
        check_reached(row, t, base, base_path);
        return;
    }
    // A group named without a path is spliced in at the current base, as if its rows stood here.
    if (row.contains("use") && !row.contains("path") && !row.contains("any")) {
        const std::string use = engine::string_member(row, "use");
        if (const json* g = group(use))
            check_rows(*g, t, base, base_path);
        else
            contract_error("no group '" + use + "'");
        return;
    }
    // Below a known base an inactive object is acceptable, because it is reached from its parent
    // and not by a search for active objects.
    const bool inactive_ok = row.value("inactive", false) || base;
    std::vector<std::string> paths;
    if (auto any = row.find("any"); any != row.end() && any->is_array()) {
        for (const json& p : *any)
            if (p.is_string()) paths.push_back(p.get<std::string>());
    } else {
        paths.push_back(engine::string_member(row, "path"));
    }
    bool only_inactive = false;
    // The first alternative that exists settles the row. If it then fails a demand, that is
    // reported against it, and the remaining alternatives are not tried.
    for (const std::string& p : paths) {
        bool inactive = false;
        if (engine::object* o = find(t, base, p, inactive_ok, inactive)) {
            if (row.contains("use")) {
                const std::string use = engine::string_member(row, "use");
                if (const json* g = group(use))
                    check_rows(*g, t, o, join(base_path, p));
                else
                    contract_error("no group '" + use + "'");
            }
            check_object(row, t, *o, join(base_path, p));
            // Nested rows take the found object as their base, so their paths are relative to it.
            if (const json* rows = section(row, "rows"))
                check_rows(*rows, t, o, join(base_path, p));
            return;
        }
        only_inactive = only_inactive || inactive;
    }
    // Alternatives are shown together, such as "a | b", and make a single miss. The wording
    // changes if at least one of them exists but is inactive, since the cure is then a different
    // one.
    std::string shown;
    for (const std::string& p : paths) shown += (shown.empty() ? "" : " | ") + join(base_path, p);
    miss(t.where, shown,
         only_inactive      ? "inactive, and the game finds it only while active"
         : paths.size() > 1 ? "missing (needs one of these)"
                            : "missing object");
}

// Rows for an object known by what it carries ("with": the first object with that component)
// or by a reference another component holds ("at": "cs_x.field").
void checker::check_reached(const json& row, const tree& t, engine::object* base,
                            const std::string& base_path) {
    engine::object* o = nullptr;
    std::string shown;
    if (row.contains("with")) {
        const std::string type = engine::string_member(row, "with");
        // Without this test a misspelt type in the contract would be reported as an object missing
        // from the content.
        if (!engine::type_registry::global().find(type)) {
            contract_error("unknown component type " + type);
            return;
        }
        shown = join(base_path, "(the object with " + type + ")");
        auto look = [&](engine::object& x) {
            if (!o && has_type(x, type)) o = &x;
        };
        // The base itself may be the match, as the walk starts with it.
        if (base)
            walk(*base, look);
        else
            for (engine::object* r : t.roots) walk(*r, look);
    } else {
        const std::string at = engine::string_member(row, "at");
        // "cs_x.field" splits into the component type to look for and the field to read. The
        // holder is searched from the roots even when a base is given.
        const auto dot = at.find('.');
        shown = join(base_path, "(" + at + ")");
        engine::object* holder = nullptr;
        auto look = [&](engine::object& x) {
            if (!holder && has_type(x, at.substr(0, dot))) holder = &x;
        };
        for (engine::object* r : t.roots) walk(*r, look);
        if (!holder) return;  // the holder's own row says it is missing
        const json* v = set_value(match(t, *holder), at.substr(0, dot),
                                  dot == std::string::npos ? "" : at.substr(dot + 1));
        if (!v) return;  // the holder's row says the field is not set
        // The reference is followed from the holder, so an object near the holder wins over one of
        // the same name elsewhere.
        o = resolve(t, *holder, *v);
    }
    if (!o) {
        miss(t.where, shown, "missing object");
        return;
    }
    if (row.contains("use")) {
        if (const json* g = group(engine::string_member(row, "use")))
            check_rows(*g, t, o, shown);
        else
            contract_error("no group '" + engine::string_member(row, "use") + "'");
    }
    // From here on the object is treated like one found by path, with the bracketed description
    // standing in for its path in the messages.
    check_object(row, t, *o, shown);
    if (const json* rows = section(row, "rows")) check_rows(*rows, t, o, shown);
}

// A reference as a file writes it: a path from the file's roots (a template's also from below
// its one root), then from anywhere in the tree.
engine::object* checker::resolve(const tree& t, engine::object& holder, const json& value) const {
    // The reference may be plain text or an object that carries the text under "path".
    std::string path =
        value.is_string() ? value.get<std::string>() : engine::string_member(value, "path");
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    if (path.empty()) return nullptr;
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    // Climbs from the holder to its root and takes the nearest match. At each level the object may
    // be the first segment itself or the parent of the whole path: for a holder at "a/b/c", the
    // path "b/d" is met at b, by its own name and its child d.
    for (engine::object* at = &holder; at; at = at->parent()) {
        if (at->name == first) {
            engine::object* hit = rest.empty() ? at : at->find_child(rest);
            if (hit) return hit;
        }
        if (engine::object* hit = at->find_child(path)) return hit;
    }
    bool inactive = false;
    // The last resort searches the whole tree and accepts inactive objects, because a reference
    // can point at one.
    return find(t, nullptr, path, true, inactive);
}

// Tests only the demands that the row states, and reports each failure separately, so one object
// can yield several misses. A component type that the registry does not know is the contract's
// error, not the content's.
void checker::check_object(const json& row, const tree& t, engine::object& o,
                           const std::string& path) {
    const auto& registry = engine::type_registry::global();
    if (auto list = row.find("components"); list != row.end())
        for (const json& c : *list) {
            const std::string type = c.is_string() ? c.get<std::string>() : c.dump();
            if (!registry.find(type))
                contract_error("unknown component type " + type);
            else if (!has_type(o, type))
                miss(t.where, path, "missing component " + type);
        }
    if (auto f = row.find("fields"); f != row.end()) check_fields(*f, t, o, path);
    if (auto tag = row.find("tag"); tag != row.end() && tag->is_string() && o.tag != *tag)
        miss(t.where, path, "tag is '" + o.tag + "', needs '" + tag->get<std::string>() + "'");
    if (auto layer = row.find("layer");
        layer != row.end() && layer->is_number_integer() && o.layer() != layer->get<int>())
        miss(t.where, path,
             "layer is " + std::to_string(o.layer()) + ", needs " +
                 std::to_string(layer->get<int>()));
    if (auto ch = row.find("children"); ch != row.end() && ch->is_object()) {
        const std::string prefix = engine::string_member(*ch, "prefix");
        const int wanted = ch->value("min", 1);
        int n = 0;
        // Only direct children count, and each match adds 1. With the prefix "seat" and a minimum
        // of 3, two such children give "2 children named seat..., needs 3".
        for (const engine::object* c : o.children()) n += c->name.rfind(prefix, 0) == 0;
        if (n < wanted)
            miss(t.where, path,
                 std::to_string(n) + " children named " + prefix + "..., needs " +
                     std::to_string(wanted));
    }
    if (auto values = row.find("values"); values != row.end() && values->is_object()) {
        // The comparison uses the values as the files write them. Equality is that of JSON, so the
        // text "1" does not satisfy the number 1.
        const authored* a = match(t, o);
        for (auto type = values->begin(); type != values->end(); ++type) {
            if (!has_type(o, type.key())) {
                miss(t.where, path, "missing component " + type.key());
                continue;
            }
            for (auto f = type.value().begin(); f != type.value().end(); ++f) {
                const json* v = set_value(a, type.key(), f.key());
                if (!v || *v != f.value())
                    miss(t.where, path,
                         type.key() + "." + f.key() + " is " + (v ? v->dump() : "not set") +
                             ", needs " + f.value().dump());
            }
        }
    }
}

// Checks that fields are set, whatever their value. A field must also be registered under its
// name, or the contract is blamed.
void checker::check_fields(const json& fields, const tree& t, engine::object& o,
                           const std::string& path) {
    if (!fields.is_object()) {
        contract_error("\"fields\" of " + path + " must map component types to field lists");
        return;
    }
    const auto& registry = engine::type_registry::global();
    const authored* a = match(t, o);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const engine::type_info* info = registry.find(it.key());
        if (!info) {
            contract_error("unknown component type " + it.key());
            continue;
        }
        for (const json& f : it.value()) {
            const std::string name = f.is_string() ? f.get<std::string>() : f.dump();
            if (!info->field(name)) {
                contract_error(it.key() + " has no field " + name);
                continue;
            }
            if (!has_type(o, it.key())) {
                // One line about the missing component is enough; the rest of its fields would
                // only repeat it.
                miss(t.where, path, "missing component " + it.key());
                break;
            }
            if (!set_value(a, it.key(), name))
                miss(t.where, path, it.key() + "." + name + " is not set");
        }
    }
}

// Each row has to be met by one scene of the town, no matter which. The row is therefore tried
// against the scenes in turn, each trial's misses are taken back, and only if no scene passes is
// something reported.
void checker::check_town() {
    const json* town = section(contract_, "town");
    if (!town) return;
    const std::vector<std::string> names = [&] {
        std::vector<std::string> out;
        if (const json* list = section(*town, "scenes"))
            for (const json& n : *list) out.push_back(n.get<std::string>());
        return out;
    }();
    const json* rows = section(*town, "rows");
    if (!rows) return;
    for (const json& row : *rows) {
        // The scene that comes closest, for what it still lacks; a scene without the object
        // itself comes last.
        auto absent = [](const std::vector<miss_entry>& found) {
            // True when the sole complaint is that the object or spot itself is not there, as
            // opposed to an object that exists but lacks something.
            return found.size() == 1 && (found.front().what == "missing object" ||
                                         found.front().what.rfind("no interaction spot", 0) == 0);
        };
        bool found = false;
        std::vector<miss_entry> closest;
        for (const tree& t : trees) {
            if (found || std::find(names.begin(), names.end(), t.where) == names.end()) continue;
            const std::size_t before = out_.misses.size();
            // Saved along with the miss count, because a trial also marks its lines as reported.
            // If those marks stayed, the final report of the same lines below would be swallowed
            // as repeats.
            const std::set<std::string> reported = reported_;
            check_row(row, t, nullptr, "");
            // A trial that added no miss has met the row, and the remaining scenes are then
            // skipped.
            found = out_.misses.size() == before;
            std::vector<miss_entry> these(out_.misses.begin() + static_cast<std::ptrdiff_t>(before),
                                          out_.misses.end());
            // A scene that has the object beats one without it, even with more misses: a scene
            // lacking the object gives 1 miss, but one that holds it and lacks three fields is
            // kept as the closest. Between scenes of the same kind the shorter list wins, and the
            // earlier scene wins a tie.
            if (closest.empty() || (absent(closest) && !absent(these)) ||
                (absent(closest) == absent(these) && these.size() < closest.size()))
                closest = std::move(these);
            // Takes back the trial's misses; the copy for the closest scene has already been made.
            out_.misses.resize(before);
            reported_ = reported;
        }
        if (found) continue;
        if (!absent(closest)) {
            for (const miss_entry& m : closest) miss(m.where, m.path, m.what);
            continue;
        }
        // No scene has the object, so naming one would mislead. The row is described by its own
        // key instead and filed under the town as a whole.
        const std::string what =
            row.contains("spot")    ? "spot '" + engine::string_member(row, "spot") + "'"
            : row.contains("with")  ? "an object with " + engine::string_member(row, "with")
            : row.contains("any")   ? row["any"].dump()
            : row.contains("paths") ? row["paths"].dump()
                                    : engine::string_member(row, "path");
        miss("town", what, "no scene of the town holds it");
    }
}

// Looks for a cs_action whose action is set to the wanted kind, anywhere in the tree and whether
// active or not. Spots are known by that value, so the miss has no path to show.
void checker::check_spot(const json& row, const tree& t) {
    const std::string kind = engine::string_member(row, "spot");
    bool found = false;
    auto look = [&](engine::object& o) {
        if (found || !has_type(o, "cs_action")) return;
        const json* v = set_value(match(t, o), "cs_action", "action");
        found = v && v->is_string() && *v == kind;
    };
    for (engine::object* r : t.roots) walk(*r, look);
    if (!found) miss(t.where, "", "no interaction spot of kind '" + kind + "' (cs_action.action)");
}

}  // namespace detail

namespace {

using detail::json;

// What the engine's readers log while a file is read: "<source>: <problem>".
struct log_lines {
    std::vector<std::string> lines;
    // Files the collected lines under the stage that caused them and empties the list, so the next
    // stage starts fresh.
    void drain(detail::checker& c, const std::string& where) {
        for (const std::string& l : lines) {
            // Cuts at the first separator: "a.json: no mesh" becomes the path "a.json" and the
            // problem "no mesh". A line without one is kept whole.
            const auto colon = l.find(": ");
            if (colon == std::string::npos)
                c.miss(where, "", l);
            else
                c.miss(where, l.substr(0, colon), l.substr(colon + 2));
        }
        lines.clear();
    }
};

// A scene's control may bind to the rig (the boot scene's objects stay across loads); such a
// reference is only missing when the rig lacks it too.
bool resolves_in_rig(detail::checker& c, const std::string& line) {
    const std::string head = "reference '";
    const auto from = line.find(head);
    // Searching from the back finds the closing words even if the reference itself contains a
    // quote.
    const auto to = line.rfind("' names no object");
    if (from == std::string::npos || to == std::string::npos || c.trees.empty()) return false;
    const std::string text = line.substr(from + head.size(), to - from - head.size());
    // Parsing without exceptions, since the quoted text comes from a log line and may not be JSON.
    const json j = json::parse(text, nullptr, false);
    std::string path = j.is_string() ? j.get<std::string>() : engine::string_member(j, "path");
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    // The rig is the first scene loaded, and the path must start at one of its roots; a match
    // deeper down does not count.
    for (engine::object* r : c.trees.front().roots) {
        const auto slash = path.find('/');
        if (r->name != path.substr(0, slash)) continue;
        if (slash == std::string::npos || r->find_child(path.substr(slash + 1))) return true;
    }
    return false;
}

// Builds the scenes into one world in the order of the list. That order carries meaning: the first
// tree is taken as the boot scene by check_scenes and as the rig by resolves_in_rig.
void load_scenes(detail::checker& c, engine::world& w, log_lines& log) {
    const std::vector<std::string> names = engine::scene_file::read_scene_list();
    // Drained before the loop, so that trouble with the list is not blamed on the first scene.
    log.drain(c, "build.json");
    if (names.empty()) c.miss("build.json", "", "no scene list");
    for (const std::string& name : names) {
        detail::tree t;
        t.where = name;
        t.path = "scenes/" + name;
        json settings;
        if (!engine::scene_file::load_scene(w, name, t.roots, settings))
            c.miss(name, engine::scene_file::scene_path(name), "the scene's file is missing");
        t.files = c.files.read(t.path);
        // Has to come before the drain, which turns every remaining line into a miss. The first
        // scene is not filtered, as no rig has been loaded before it.
        if (!c.trees.empty())
            std::erase_if(log.lines, [&](const std::string& l) { return resolves_in_rig(c, l); });
        log.drain(c, name);
        c.trees.push_back(std::move(t));
    }
}

void check_scenes(detail::checker& c, const json& contract) {
    if (c.trees.empty()) return;
    // The boot rows go to the first scene whatever its name, while the other rows are matched to
    // scenes by name.
    if (const json* boot = detail::checker::section(contract, "boot"))
        c.check_rows(*boot, c.trees.front(), nullptr, "");
    const json* scenes = detail::checker::section(contract, "scenes");
    if (!scenes || !scenes->is_object()) return;
    for (auto it = scenes->begin(); it != scenes->end(); ++it) {
        const detail::tree* t = nullptr;
        for (const detail::tree& candidate : c.trees)
            if (candidate.where == it.key()) t = &candidate;
        // A contract may name a scene that the list does not load; this is reported once in place
        // of all its rows.
        if (!t)
            c.miss("build.json", "", "the scene list lacks '" + it.key() + "'");
        else
            c.check_rows(it.value(), *t, nullptr, "");
    }
}

}  // namespace

std::filesystem::path default_contract() {
    return engine::source_dir() / "game" / "core" / "content_contract.json";
}

// Runs all checks against one content folder and returns what they found. The content root and the
// log settings are process-wide, so they are changed for the run and put back at the end, which
// makes this unfit to run beside other work that loads resources or logs.
report run(const std::filesystem::path& content, const std::filesystem::path& contract_file) {
    report out;
    json contract;
    {
        std::ifstream in(contract_file);
        std::stringstream text;
        text << in.rdbuf();
        contract = json::parse(text.str(), nullptr, false);
    }
    // A file that cannot be opened leaves empty text, which fails to parse and ends here too.
    // Returning at this point is simple because no global setting has been touched yet.
    if (!contract.is_object()) {
        out.contract_errors.push_back("cannot read " + contract_file.string());
        return out;
    }
    const std::filesystem::path old_root = engine::resources::content_root();
    engine::resources::set_content_root(content);
    log_lines log;
    // The capture refers to the local list, so it has to be removed before this function returns.
    engine::log::set_capture([&log](engine::log::level lv, const std::string& m) {
        if (lv == engine::log::level::warn || lv == engine::log::level::error)
            log.lines.push_back(m);
    });
    engine::log::set_console(false);
    {
        // The checker's trees point at objects of this world. Declared after it, the checker is
        // destroyed first.
        engine::world w;
        detail::checker c(out, contract);
        try {
            // The trees must be loaded before the other checks, which walk them. Each drain
            // follows the work whose log lines it labels, so moving a check past a drain would
            // file its lines under the wrong heading.
            load_scenes(c, w, log);
            check_scenes(c, contract);
            c.check_town();
            c.check_templates();
            c.check_path_fields();
            log.drain(c, "templates");
            c.check_controllers();
            log.drain(c, "animators");
            c.check_documents();
            log.drain(c, "documents");
            c.check_resources();
            log.drain(c, "resources");
        } catch (const std::exception& e) {
            // A contract entry of a shape the checker does not read (a number where a list
            // belongs); the content is not to blame.
            c.contract_error(std::string("cannot be read: ") + e.what());
        }
        // Drops what was loaded from this content folder before the old root returns, so that
        // later loads do not meet its resources.
        engine::resources::clear_cache();
    }
    engine::log::set_capture(nullptr);
    engine::log::set_console(true);
    engine::resources::set_content_root(old_root);
    return out;
}

// Writes one line per finding, leaving out the path where there is none, and closes with a summary
// line in either case.
void print(const report& r, std::FILE* out) {
    for (const miss& m : r.misses) {
        if (m.path.empty())
            std::fprintf(out, "%s: %s\n", m.where.c_str(), m.what.c_str());
        else
            std::fprintf(out, "%s: %s: %s\n", m.where.c_str(), m.path.c_str(), m.what.c_str());
    }
    for (const std::string& e : r.contract_errors) std::fprintf(out, "contract: %s\n", e.c_str());
    if (r.clean())
        std::fprintf(out, "content check: nothing missing\n");
    else
        std::fprintf(out, "content check: %zu missing, %zu contract errors\n", r.misses.size(),
                     r.contract_errors.size());
}

int check_command(const std::filesystem::path& content) {
    // The checker looks types up in the global registry, so without these two calls the contract's
    // components would all be unknown.
    engine::register_engine_types(engine::type_registry::global());
    game::register_types(engine::type_registry::global());
    const report r = run(content, default_contract());
    print(r, stdout);
    // The exit code is 2 for contract errors, even if there are misses as well, 1 for misses alone
    // and 0 when nothing was found. A faulty contract comes first because its misses cannot be
    // relied on.
    if (!r.contract_errors.empty()) return 2;
    return r.misses.empty() ? 0 : 1;
}

}  // namespace game::content_check
