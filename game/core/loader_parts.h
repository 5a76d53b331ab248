#pragma once
// Small lookups the loader's files share: components on referenced objects, the sky and the
// weather under the sky dome, the main camera's component.
#include <string_view>

#include "engine/render/environment.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_camera.h"
#include "game/world/cs_weather.h"

namespace game::loader_parts {

template <class T>
T* on(const engine::ref<engine::object>& o) {
    engine::object* p = o.get();
    return p ? p->get<T>() : nullptr;
}

template <class T>
T* on(engine::object* p) {
    return p ? p->get<T>() : nullptr;
}

inline void show(const engine::ref<engine::object>& o, bool on_) {
    if (engine::object* p = o.get()) p->set_active(on_);
}

inline engine::sky_renderer* sky(const engine::ref<engine::object>& dome) {
    engine::object* d = dome.get();
    if (!d) return nullptr;
    if (auto* s = d->get<engine::sky_renderer>()) return s;
    return d->get_in_children<engine::sky_renderer>(true);
}

inline cs_weather* weather(const engine::ref<engine::object>& dome) {
    engine::object* d = dome.get();
    engine::object* rain = d ? d->find_child("Rain") : nullptr;
    return rain ? rain->get<cs_weather>() : nullptr;
}

inline engine::object* find(std::string_view name) { return engine::world::current().find(name); }

}  // namespace game::loader_parts
