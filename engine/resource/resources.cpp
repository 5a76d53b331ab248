/*
 * Turns content paths without extension into files under one root, and those into cached objects
 * shared by the callers. load_erased looks in the per-type cache, then has locate find the file
 * and the registered loader read it; queued loads go the same way when poll_async runs them.
 * Templates have a cache of their own, because they are object trees and may pull in further
 * templates while being read. All of it lives in the single state behind st(), which has no lock,
 * so calls must not overlap between threads.
 */
#include "engine/resource/resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/source_dir.h"
#include "engine/core/time.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_file.h"

namespace engine::resources {

namespace fs = std::filesystem;

namespace {

struct loader {
    // Each with its dot, in order of preference: locate takes the first that exists.
    std::vector<std::string> extensions;
    std::function<std::shared_ptr<void>(const fs::path&, std::string_view)> fn;
};

struct pending {
    std::type_index type;
    std::string path;
    std::shared_ptr<async_load<void>::state> st;
    std::int64_t frame;
};

// Lookups by the path as given, with no key built: the looks ask for a texture or a template
// by name for every item they put on.
struct path_hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view p) const { return std::hash<std::string_view>{}(p); }
};

struct state {
    fs::path root;
    std::unordered_map<std::type_index, loader> loaders;
    // Per type, then by path: a hash of the path, and the few types found by a scan that
    // compares type names only where the type_info objects differ.
    using by_path =
        std::unordered_map<std::string, std::shared_ptr<void>, path_hash, std::equal_to<>>;
    std::vector<std::pair<std::type_index, by_path>> cache;
    // The reference points into the cache vector and holds only until another type is added, so
    // take it afresh after running a loader.
    by_path& cached(std::type_index type) {
        for (auto& [t, m] : cache)
            if (t == type) return m;
        return cache.emplace_back(type, by_path{}).second;
    }
    std::unordered_map<std::string, ref<object>, path_hash, std::equal_to<>> templates;
    // The templates being read, outermost first: one that instances itself, directly or
    // through others, would otherwise be read again and again until the stack runs out.
    std::vector<std::string> reading;
    std::vector<pending> queue;
};

std::shared_ptr<text_asset> read_text_asset(const fs::path& file, std::string_view path) {
    auto text = read_file(file);
    // An empty file still gives an asset with empty text; only a file that cannot be opened gives
    // null.
    if (!text) return nullptr;
    auto t = std::make_shared<text_asset>();
    t->path = std::string(path);
    t->name = file.stem().string();
    t->text = std::move(*text);
    return t;
}

state& st() {
    static state s = [] {
        state init;
        init.root = engine::source_dir() / "content";
        // With a.xml and a.txt side by side, the text asset "a" is read from a.xml, the earlier
        // extension.
        init.loaders.emplace(
            std::type_index(typeid(text_asset)),
            loader{{".xml", ".txt", ".json", ".bytes", ".csv", ".html"},
                   [](const fs::path& f, std::string_view p) {
                       return std::static_pointer_cast<void>(read_text_asset(f, p));
                   }});
        return init;
    }();
    return s;
}

}  // namespace

void set_content_root(const fs::path& root) {
    std::error_code ec;
    fs::path abs = fs::weakly_canonical(fs::absolute(root, ec), ec);
    // A root that cannot be resolved is kept as given. Otherwise it is absolute, so a later change
    // of the working directory does not move it.
    st().root = ec ? root : abs;
    // Cache keys are paths relative to the root, so the same key would now name another file.
    clear_cache();
}

const fs::path& content_root() { return st().root; }

bool is_safe_path(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos)
        return false;
    // On Windows a drive prefix such as "c:" would make the join with the root drop the root.
    if (path.size() > 1 && path[1] == ':') return false;
    std::string_view rest = path;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view seg = rest.substr(0, slash);
        // Whole segments are compared: "a/../b" is refused at its second segment, while "a..b"
        // passes.
        if (seg == "..") return false;
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    return true;
}

std::optional<fs::path> locate(std::string_view path, const std::vector<std::string>& extensions) {
    if (!is_safe_path(path)) {
        log::warn("resource path '", path, "' refused: it leaves the content root");
        return std::nullopt;
    }
    const fs::path& root = content_root();
    std::error_code ec;
    const fs::path root_real = fs::weakly_canonical(root, ec);
    for (const std::string& ext : extensions) {
        fs::path file = root / (std::string(path) + ext);
        if (!fs::is_regular_file(file, ec)) continue;
        // Links that lead out of the content root are refused as well.
        const fs::path real = fs::weakly_canonical(file, ec);
        if (ec) continue;
        // Compared part by part, not as text: with the root /data/content, a file resolved to
        // /data/content2/x differs at the last root part and is refused, though the strings share
        // a prefix.
        auto [r, f] = std::mismatch(root_real.begin(), root_real.end(), real.begin(), real.end());
        if (r != root_real.end()) {
            log::warn("resource '", path, "' refused: it links out of the content root");
            return std::nullopt;
        }
        return file;
    }
    return std::nullopt;
}

std::optional<std::string> read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void register_loader_erased(
    std::type_index type, std::vector<std::string> extensions,
    std::function<std::shared_ptr<void>(const fs::path&, std::string_view)> fn) {
    st().loaders[type] = loader{std::move(extensions), std::move(fn)};
}

std::shared_ptr<void> load_erased(std::type_index type, std::string_view path) {
    state& s = st();
    if (const state::by_path& cached = s.cached(type); !cached.empty())
        if (auto it = cached.find(path); it != cached.end()) return it->second;
    auto l = s.loaders.find(type);
    if (l == s.loaders.end()) {
        log::error("no loader for the resource type of '", path, "'");
        return nullptr;
    }
    auto file = locate(path, l->second.extensions);
    // A miss is not remembered, so a file added later is found by the next call.
    if (!file) return nullptr;
    std::shared_ptr<void> r;
    try {
        r = l->second.fn(*file, path);
    } catch (const std::exception& e) {
        log::error("resource '", path, "' could not be read: ", e.what());
    }
    // Taken again: a loader that loads what it needs may have added a type meanwhile.
    if (r) s.cached(type).emplace(std::string(path), r);
    return r;
}

std::vector<std::string> list_folder_erased(std::type_index type, std::string_view folder) {
    std::vector<std::string> out;
    // An empty folder name is refused too, so the root itself cannot be listed.
    if (!is_safe_path(folder)) {
        log::warn("resource folder '", folder, "' refused: it leaves the content root");
        return out;
    }
    auto l = st().loaders.find(type);
    if (l == st().loaders.end()) return out;
    std::error_code ec;
    const fs::path dir = content_root() / std::string(folder);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file(ec)) continue;
        const std::string ext = e.path().extension().string();
        const auto& exts = l->second.extensions;
        if (std::find(exts.begin(), exts.end(), ext) == exts.end()) continue;
        names.push_back(e.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    // Files a.txt and a.json both yield "a", and loading that name twice would give the same
    // resource twice.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string prefix(folder);
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    for (auto& n : names) out.push_back(prefix + n);
    return out;
}

void queue_async(std::type_index type, std::string path,
                 std::shared_ptr<async_load<void>::state> s) {
    st().queue.push_back(pending{type, std::move(path), std::move(s), time::frame_count()});
}

void poll_async(std::int64_t frame) {
    auto& q = st().queue;
    // Entries are moved out before any of them loads, as a loader may queue more and reallocate
    // the queue under the loop. A load asked for in frame 10 stays through poll_async(10) and is
    // run by poll_async(11).
    std::vector<pending> now;
    auto split = std::stable_partition(q.begin(), q.end(),
                                       [frame](const pending& p) { return p.frame >= frame; });
    now.assign(std::make_move_iterator(split), std::make_move_iterator(q.end()));
    q.erase(split, q.end());
    for (pending& p : now) {
        p.st->result = load_erased(p.type, p.path);
        // Set on failure too, with a null result, so that whoever polls done() does not wait
        // forever.
        p.st->done = true;
    }
}

object* load_template(std::string_view path) {
    state& s = st();
    // An entry whose object is gone falls through, is read again and is overwritten below.
    if (auto it = s.templates.find(path); it != s.templates.end())
        if (object* o = it->second.get()) return o;
    const std::string key(path);
    // If a reads b and b asks for a again, reading is [a, b] and the message shows a.json ->
    // b.json -> a.json.
    if (std::find(s.reading.begin(), s.reading.end(), key) != s.reading.end()) {
        std::string chain;
        for (const std::string& t : s.reading) chain += t + ".json -> ";
        log::error("template ", key, ".json includes itself (", chain, key,
                   ".json); that instance is left out");
        return nullptr;
    }
    if (static_cast<int>(s.reading.size()) >= scene_file::max_depth) {
        log::error("template ", key, ".json: templates nested more than ", scene_file::max_depth,
                   " deep; it is left out");
        return nullptr;
    }
    auto file = locate(path, {".json"});
    if (!file) {
        log::warn("template '", path, "' not found");
        return nullptr;
    }
    s.reading.push_back(key);
    object* root = nullptr;
    try {
        root = scene_file::load_template(*file, key);
    } catch (...) {
        // Left in place, the name would make the next load of this template look like a cycle.
        s.reading.pop_back();
        throw;
    }
    s.reading.pop_back();
    if (root) s.templates[key] = ref<object>(root);
    return root;
}

// Resources that callers hold stay alive through their shared_ptr; the loaders and the root are
// kept.
void clear_cache() {
    st().cache.clear();
    st().templates.clear();
    st().queue.clear();
}

}  // namespace engine::resources
