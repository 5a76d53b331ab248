#pragma once
// Null-safe lookups on objects that may be missing: a reference whose object is gone, a find
// that found nothing, a field the scene left empty. Each reads as "nothing there" instead of
// a test at every call.
#include "engine/scene/handle.h"
#include "engine/scene/object.h"

namespace engine {

template <class T>
T* component_on(const object* o) {
    return o ? o->get<T>() : nullptr;
}

template <class T>
T* component_on(const ref<object>& o) {
    return component_on<T>(o.get());
}

inline void set_active(object* o, bool on) {
    if (o) o->set_active(on);
}

inline void set_active(const ref<object>& o, bool on) { set_active(o.get(), on); }

}  // namespace engine
