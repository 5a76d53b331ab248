#pragma once
// A scene object: a name (not unique), one tag, a layer 0..31, an active flag, a transform, an
// ordered list of children and the components attached to it. Objects are created, cloned and
// destroyed through the world; game code keeps them as ref<object>.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/transform.h"

namespace engine {

class world;

class object {
public:
    object(const object&) = delete;
    object& operator=(const object&) = delete;
    ~object();

    std::string name;
    std::string tag = "Untagged";

    int layer() const { return layer_; }
    void set_layer(int layer);

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_chain_ && !dormant_; }
    void set_active(bool on);

    engine::transform& transform() { return transform_; }
    const engine::transform& transform() const { return transform_; }

    object* parent() const { return parent_; }
    const std::vector<object*>& children() const { return children_; }
    std::size_t child_count() const { return children_.size(); }
    object* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // A null parent detaches to the root. keep_world keeps the world pose, else the local one.
    void set_parent(object* new_parent, bool keep_world = true);
    bool is_child_of(const object& ancestor) const;
    // Counts re-parentings anywhere (physics re-attaches colliders to bodies when it moves).
    static std::uint64_t hierarchy_changes() { return hierarchy_changes_; }
    // Counts components attached or destroyed anywhere, so a lookup kept from an earlier
    // frame can tell cheaply that it still holds.
    static std::uint64_t component_changes() { return component_changes_; }
    // Takes a new value, never seen before, whenever a component is attached to this object or
    // one of its own is destroyed: a lookup on this object alone holds while it stays.
    std::uint64_t own_component_changes() const { return own_component_changes_; }
    int sibling_index() const;
    void set_sibling_index(int index);
    void set_as_last_sibling();
    void set_as_first_sibling();

    // Direct children by exact name per segment of "a/b/c", inactive ones included; the first
    // in child order at each step.
    object* find_child(std::string_view path) const;

    template <class T, class... A>
    T& add(A&&... args);
    // Attaches a registered component type by its content name; null when unknown.
    component* add_by_name(std::string_view type_name);

    template <class T>
    T* get() const;
    template <class T>
    std::vector<T*> get_all() const;
    // First in self and descendants, depth first; active objects only unless asked.
    template <class T>
    T* get_in_children(bool include_inactive = false) const;
    // Nearest in self and ancestors.
    template <class T>
    T* get_in_parent() const;
    template <class T>
    std::vector<T*> get_all_in_children(bool include_inactive = false) const;
    const std::vector<std::unique_ptr<component>>& components() const { return components_; }

    bool is_destroyed() const { return destroyed_; }
    // Template objects (loaded assets) live outside the scene: they never run and finds don't
    // see them. Objects under construction are dormant the same way until they wake.
    bool is_dormant() const { return dormant_; }
    bool is_persistent() const;
    handle self_handle() const { return handle_; }
    std::uint64_t creation_order() const { return order_; }
    engine::world& world() const { return *world_; }

private:
    friend class world;
    friend class component;
    object(engine::world& w, std::string n);

    void refresh_activity();

public:
    // Internal, for the activation walk.
    void set_chain(bool on) { active_chain_ = on; }
    bool active_chain() const { return active_chain_; }
    void attach(std::unique_ptr<component> c);

private:
    engine::world* world_;
    engine::transform transform_{*this};
    object* parent_ = nullptr;
    std::vector<object*> children_;
    std::vector<std::unique_ptr<component>> components_;
    handle handle_;
    std::uint64_t order_ = 0;
    int layer_ = 0;
    bool active_self_ = true;
    bool active_chain_ = true;  // active self and every parent active self
    bool dormant_ = false;
    bool persistent_ = false;
    bool destroyed_ = false;
    std::uint64_t own_component_changes_ = 0;
    static inline std::uint64_t hierarchy_changes_ = 0;
    static inline std::uint64_t component_changes_ = 0;
};

template <class T, class... A>
T& object::add(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    c->set_trigger_hooks(component::trigger_hooks_of<T>());
    T& ref_ = *c;
    attach(std::move(c));
    return ref_;
}

template <class T>
T* object::get() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> object::get_all() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* object::get_in_children(bool include_inactive) const {
    T* found = nullptr;
    // Depth first; the self's own components come before any child's.
    auto visit = [&](auto&& self, const object& o) -> bool {
        if (!include_inactive && !o.active_chain_) return false;
        for (const auto& c : o.components_)
            if (auto* t = dynamic_cast<T*>(c.get())) {
                found = t;
                return true;
            }
        for (object* ch : o.children_)
            if (self(self, *ch)) return true;
        return false;
    };
    visit(visit, *this);
    return found;
}

template <class T>
T* object::get_in_parent() const {
    for (const object* o = this; o; o = o->parent_)
        if (T* t = o->get<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> object::get_all_in_children(bool include_inactive) const {
    std::vector<T*> out;
    auto visit = [&](auto&& self, const object& o) -> void {
        if (!include_inactive && !o.active_chain_) return;
        for (const auto& c : o.components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (object* ch : o.children_) self(self, *ch);
    };
    visit(visit, *this);
    return out;
}

template <class T>
T* component::get() const {
    return owner_->get<T>();
}

}  // namespace engine
