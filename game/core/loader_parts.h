#pragma once
// The loader's files reach the shared lookups under these names until they include
// game/core/manager_helpers.h themselves.
#include "game/core/manager_helpers.h"

namespace game::loader_parts {

template <class T>
T* on(const engine::ref<engine::object>& o) {
    return engine::component_on<T>(o);
}

template <class T>
T* on(engine::object* o) {
    return engine::component_on<T>(o);
}

inline void show(const engine::ref<engine::object>& o, bool on) { engine::set_active(o, on); }

using game::find;
using game::sky;
using game::weather;

}  // namespace game::loader_parts
