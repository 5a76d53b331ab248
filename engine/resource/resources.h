#pragma once
// Content loaded by path: the content root (a flag, or `content/` of the source tree), typed
// loads by path without extension, folder listings sorted by name, and loads that finish on a
// later frame. Paths stay inside the content root: "..", absolute paths and links out are
// refused.
#include <any>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/handle.h"

namespace engine {

class object;

struct text_asset {
    std::string name;  // file name without extension
    std::string path;  // content path without extension
    std::string text;
};

namespace resources {

void set_content_root(const std::filesystem::path& root);
const std::filesystem::path& content_root();

// The file for a content path with one of the extensions (tried in order), or none when the
// path is refused or nothing is there.
std::optional<std::filesystem::path> locate(std::string_view path,
                                            const std::vector<std::string>& extensions);
// True for a path that stays inside the content root as written (no "..", not absolute).
bool is_safe_path(std::string_view path);
std::optional<std::string> read_file(const std::filesystem::path& file);

// Loaders for a resource type: the extensions its files may have and how to read one.
// A module registers its own types (textures, clips, controllers, models).
template <class T>
using loader_fn = std::function<std::shared_ptr<T>(const std::filesystem::path& file,
                                                   std::string_view content_path)>;
void register_loader_erased(
    std::type_index type, std::vector<std::string> extensions,
    std::function<std::shared_ptr<void>(const std::filesystem::path&, std::string_view)> fn);
std::shared_ptr<void> load_erased(std::type_index type, std::string_view path);
std::vector<std::string> list_folder_erased(std::type_index type, std::string_view folder);

template <class T>
void register_loader(std::vector<std::string> extensions, loader_fn<T> fn) {
    register_loader_erased(std::type_index(typeid(T)), std::move(extensions),
                           [fn](const std::filesystem::path& f, std::string_view p) {
                               return std::static_pointer_cast<void>(fn(f, p));
                           });
}

// Cached: the same path gives the same resource until clear_cache().
template <class T>
std::shared_ptr<const T> load(std::string_view path) {
    return std::static_pointer_cast<const T>(load_erased(std::type_index(typeid(T)), path));
}

// Every resource of the type directly in the folder, sorted by name.
template <class T>
std::vector<std::shared_ptr<const T>> load_all(std::string_view folder) {
    std::vector<std::shared_ptr<const T>> out;
    for (const std::string& p : list_folder_erased(std::type_index(typeid(T)), folder))
        if (auto r = load<T>(p)) out.push_back(std::move(r));
    return out;
}

// A load that completes on a later frame.
template <class T>
class async_load {
public:
    bool done() const { return state_ && state_->done; }
    std::shared_ptr<const T> get() const {
        return done() ? std::static_pointer_cast<const T>(state_->result) : nullptr;
    }
    struct state {
        bool done = false;
        std::shared_ptr<void> result;
    };
    explicit async_load(std::shared_ptr<state> s = nullptr) : state_(std::move(s)) {}

private:
    std::shared_ptr<state> state_;
};
void queue_async(std::type_index type, std::string path,
                 std::shared_ptr<async_load<void>::state> st);
template <class T>
async_load<T> load_async(std::string_view path) {
    auto st = std::make_shared<typename async_load<T>::state>();
    queue_async(std::type_index(typeid(T)), std::string(path),
                std::reinterpret_pointer_cast<async_load<void>::state>(st));
    return async_load<T>(st);
}
// Completes the loads asked for before this frame (the frame loop calls it).
void poll_async(std::int64_t frame);

// Template objects: a dormant object tree, read once and cloned by instantiate().
object* load_template(std::string_view path);

void clear_cache();

}  // namespace resources
}  // namespace engine
