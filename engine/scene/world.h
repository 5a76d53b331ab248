#pragma once
// The world: every live object (the loaded scene and the persistent ones), the finds, scene
// loading, the engine systems (physics, navigation, animation, rendering, ...) and the phases
// of the frame that the frame loop drives.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/object.h"

namespace engine {

class routine_scheduler;
class type_registry;

// A part of the engine that takes part in the frame: each hook is called at its place in the
// frame, in the order of `order()` (lower first). Systems are made on first use.
class engine_system {
public:
    virtual ~engine_system() = default;
    virtual int order() const { return 0; }
    virtual void poll_input() {}
    // One physics step of `dt` seconds: simulate, then deliver contacts.
    virtual void physics_step(float /*dt*/) {}
    // After on_update and the frame's routines (navigation agents move here).
    virtual void after_update(float /*dt*/) {}
    virtual void animate(float /*dt*/) {}
    virtual void render() {}
    virtual void end_of_frame() {}
    // The scene's objects are about to go / the new scene's objects are awake. `settings` is
    // the scene file's "settings" object (empty when it has none).
    virtual void before_scene_unload() {}
    virtual void after_scene_load(const nlohmann::ordered_json& /*settings*/) {}
};

class world {
public:
    world();
    ~world();
    world(const world&) = delete;
    world& operator=(const world&) = delete;

    static world& current();

    // Objects.
    object& create(std::string name, object* parent = nullptr);
    // A deep copy named exactly as the original; an inactive original gives an inactive copy.
    // References inside the copied tree point into the copy. New components wake at once;
    // on_start waits for the next phase of the frame.
    object* instantiate(const object& original, object* parent = nullptr);
    object* instantiate(const object& original, const vec3& position, const quat& rotation,
                        object* parent = nullptr);
    // From now on the object and its subtree are absent: refs read empty, finds skip them,
    // no more callbacks, their routines end. Memory lives to the end of the frame.
    void destroy(object* o);
    void destroy(component* c);
    template <class T>
    void destroy(const ref<T>& r) {
        if (T* t = r.get()) destroy(t);
    }

    // Active objects only, loaded scene and persistent ones, first in hierarchy order.
    // "a/b/c" walks direct children by name; a leading "/" anchors the first name at a root.
    object* find(std::string_view path) const;
    object* find_with_tag(std::string_view tag) const;
    std::vector<object*> find_all_with_tag(std::string_view tag) const;
    template <class T>
    T* find_component(bool include_inactive = false) const;
    template <class T>
    std::vector<T*> find_components(bool include_inactive = false) const;
    const std::vector<object*>& roots() const { return roots_; }
    // Reference fields of every component (inactive ones included) that still resolve to an
    // object or component marked destroyed, or to an object outside the world: a health check
    // for long runs, which should always find none.
    std::size_t references_to_dead_objects() const;

    // Root objects only; they and their subtrees survive scene loads.
    void keep_across_loads(object& root);

    // Scenes. The list comes from the content's build.json; the first is the boot scene.
    void set_scene_list(std::vector<std::string> names);
    const std::vector<std::string>& scene_list() const { return scene_list_; }
    bool scene_exists(std::string_view name) const;
    // Asks for a load: at the end of this frame every object that is not persistent goes and
    // the scene's objects exist from the next frame. False (and a log line) when unknown.
    bool load_scene(std::string_view name);
    // Loads at once (start-up and tests).
    bool load_scene_now(std::string_view name);
    const std::string& scene_name() const { return scene_name_; }
    bool is_scene_loaded(std::string_view name) const;
    bool is_loading() const { return !pending_scene_.empty(); }
    const nlohmann::ordered_json& scene_settings() const { return scene_settings_; }
    // How the last scene build went. A scene whose file is missing or cannot be read whole
    // still becomes the current scene (with what was built of it), so whoever asked for it
    // can tell and go elsewhere.
    struct scene_load_result {
        std::string scene;
        std::string file;  // content path of the scene's file
        bool ok = true;
    };
    const scene_load_result& last_scene_load() const { return last_load_; }

    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    // Systems.
    template <class S>
    S& system();
    template <class S>
    S* find_system() const;
    const std::vector<engine_system*>& systems() const { return system_order_; }

    routine_scheduler& routines() { return *routines_; }
    type_registry& types();

    // The phases of a frame, driven by the frame loop.
    void run_fixed_update();
    void run_update();
    void run_late_update();
    // Frees what was destroyed this frame and carries out a requested scene load.
    void finish_frame();

    // Destroys every object, persistent ones included, and every system (test harness).
    void reset();

    // Runs fn and logs (instead of passing on) anything it throws; false when it threw.
    static bool guarded(const char* what, const component* c, const std::function<void()>& fn);

    // Internal: used by objects, components and loaders.
    void wake(object& root);
    // Moves dormant roots (a loaded file's objects) into the scene, then wakes them.
    void adopt(const std::vector<object*>& dormant_roots);
    void wake_object(object& o);
    object& create_dormant(std::string name, object* parent = nullptr);
    // A dormant deep copy (references inside it remapped), not yet woken.
    object& clone_dormant(const object& original, object* parent);
    void attach_root(object& o);
    void detach_root(object& o);
    void register_component(component& c);
    void component_became_live(component& c, bool live);
    std::uint64_t next_order() { return ++order_counter_; }

private:
    // The components that take part in one per-frame or per-step hook, in creation order.
    struct phase_list {
        std::uint32_t want;
        std::uint32_t member;
        std::vector<component*> items;
        std::vector<component*> deferred;  // joined while the phase was running
        bool dirty = false;
    };
    template <class F>
    void run_phase(phase_list& list, const char* what, F&& call);
    void enlist(component& c);
    void compact_phase_lists();
    void flush_starts();
    void place_clone(object& copy, object* parent, bool keep_world);
    void destroy_tree(object& o);
    void unload_scene_objects();
    bool build_scene(std::string_view name);

    std::vector<object*> roots_;
    std::vector<component*> components_;  // creation order
    std::vector<component*> pending_start_;
    phase_list fixed_list_{component::wants_fixed_update, component::in_fixed_list, {}, {}};
    phase_list update_list_{component::wants_update, component::in_update_list, {}, {}};
    phase_list late_list_{component::wants_late_update, component::in_late_list, {}, {}};
    bool in_phase_ = false;
    std::vector<std::unique_ptr<object>> graveyard_objects_;
    std::vector<std::unique_ptr<component>> graveyard_components_;
    std::vector<object*> dormant_roots_;
    bool components_dirty_ = false;

    std::unordered_map<std::type_index, std::unique_ptr<engine_system>> systems_;
    std::vector<engine_system*> system_order_;

    std::unique_ptr<routine_scheduler> routines_;

    std::vector<std::string> scene_list_;
    std::string scene_name_;
    std::string pending_scene_;
    nlohmann::ordered_json scene_settings_ = nlohmann::ordered_json::object();
    scene_load_result last_load_;
    std::uint64_t order_counter_ = 0;
    bool quit_requested_ = false;
};

template <class T>
T* world::find_component(bool include_inactive) const {
    for (object* r : roots_)
        if (T* t = r->get_in_children<T>(include_inactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> world::find_components(bool include_inactive) const {
    std::vector<T*> out;
    for (object* r : roots_) {
        auto part = r->get_all_in_children<T>(include_inactive);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

template <class S>
S& world::system() {
    auto it = systems_.find(std::type_index(typeid(S)));
    if (it != systems_.end()) return static_cast<S&>(*it->second);
    auto s = std::make_unique<S>();
    S& ref_ = *s;
    systems_.emplace(std::type_index(typeid(S)), std::move(s));
    system_order_.push_back(&ref_);
    std::stable_sort(system_order_.begin(), system_order_.end(),
                     [](engine_system* a, engine_system* b) { return a->order() < b->order(); });
    return ref_;
}

template <class S>
S* world::find_system() const {
    auto it = systems_.find(std::type_index(typeid(S)));
    return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
}

}  // namespace engine
