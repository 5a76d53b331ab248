#pragma once
// A component lookup that per-frame code keeps from one frame to the next: it is done again
// only when the object asked about is another one, or when, since, the object's own components
// changed (a lookup on the object itself), or components were attached or destroyed or objects
// re-parented anywhere (a lookup up its parents). Between such changes the answer of a lookup
// cannot differ, so a kept one reads exactly as a fresh one would.
#include <cstdint>

#include "engine/scene/handle.h"
#include "engine/scene/object.h"

namespace engine {

template <class T>
class kept_lookup {
public:
    // The component on `o` itself.
    T* on(const object& o) { return lookup(o, false); }
    // The nearest one on `o` or its ancestors.
    T* in_parent(const object& o) { return lookup(o, true); }

private:
    T* lookup(const object& o, bool up) {
        const std::uint64_t comps = up ? object::component_changes() : o.own_component_changes();
        const std::uint64_t tree = up ? object::hierarchy_changes() : 0;
        if (from_.get() != &o || up != up_ || comps != comps_ || tree != tree_) {
            found_ = up ? o.get_in_parent<T>() : o.get<T>();
            from_ = const_cast<object*>(&o);
            up_ = up;
            comps_ = comps;
            tree_ = tree;
        }
        return found_.get();
    }

    ref<T> found_;
    ref<object> from_;
    bool up_ = false;
    std::uint64_t comps_ = 0, tree_ = 0;
};

}  // namespace engine
