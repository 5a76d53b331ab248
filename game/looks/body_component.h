#pragma once
// The first component of a type on a character's body object, kept between calls: the looks
// write the body's shapes and materials many times in one dressing, and the face every physics
// step. It is taken again when the body object changes or the component is gone.
#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/handle.h"
#include "engine/scene/object.h"

namespace game {

// Writes a material list read from the renderer back to it. A list that holds the same
// materials as the renderer (its own copies, changed in place) sets nothing new, so it is not
// copied again.
inline void write_back(engine::renderer& r,
                       const std::vector<std::shared_ptr<engine::material>>& list) {
    if (r.shared_materials != list) r.set_materials(list);
}

template <class T>
class body_component {
public:
    T* on(const engine::ref<engine::object>& body) const {
        engine::object* o = body.get();
        if (!o) return nullptr;
        if (of_.get() != o || !found_) {
            found_ = o->get<T>();
            of_ = o;
        }
        return found_.get();
    }

private:
    mutable engine::ref<engine::object> of_;
    mutable engine::ref<T> found_;
};

}  // namespace game
