#pragma once
// The first component of a type on a character's body object, kept between calls: the looks
// write the body's shapes and materials many times in one dressing, and the face every physics
// step. It is taken again when the body object changes or the component is gone.
#include "engine/scene/handle.h"
#include "engine/scene/object.h"

namespace game {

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
