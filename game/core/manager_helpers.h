#pragma once
// Small lookups the manager's and the loader's files share: components on scene objects by
// path, the main camera and its locks, the sky and the weather under the sky dome, and whether
// a girlfriend companion is in the scene. Components on objects that may be missing come from
// the engine's null-safe lookups.
#include <string_view>

#include "engine/render/environment.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_camera.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/world/cs_weather.h"

namespace game {

using engine::component_on;
using engine::set_active;

inline engine::object* find(std::string_view path) { return engine::world::current().find(path); }

// On the scene object at that path.
template <class T>
T* component_on(std::string_view path) {
    return engine::component_on<T>(find(path));
}

inline cs_camera* main_camera() { return engine::world::current().find_component<cs_camera>(); }

// Without a camera in the scene the lock is still recorded.
inline void lock_camera(int mode, const engine::ref<engine::object>& target) {
    if (cs_camera* cam = main_camera())
        cam->f_camera_lock(mode, target);
    else
        cs_camera::camera_lock = mode;
}

// A girlfriend companion: a partner who is a girl, with her object in the scene.
inline bool girlfriend_present(const cs_main& m) {
    return is_girl_partner(cs_main::player.gfref) && m.obj_chara;
}

inline engine::sky_renderer* sky(const engine::ref<engine::object>& dome) {
    engine::object* d = dome.get();
    if (!d) return nullptr;
    if (auto* s = d->get<engine::sky_renderer>()) return s;
    return d->get_in_children<engine::sky_renderer>(true);
}

inline cs_weather* weather(const engine::ref<engine::object>& dome) {
    engine::object* d = dome.get();
    return engine::component_on<cs_weather>(d ? d->find_child("Rain") : nullptr);
}

}  // namespace game
