#pragma once
// Small lookups the manager's topic files share: components on objects that may be missing,
// showing and hiding them, the main camera and its locks, and whether a girlfriend companion
// is in the scene.
#include <string_view>

#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_camera.h"
#include "game/core/cs_main.h"

namespace game {

template <class T>
T* component_on(const engine::ref<engine::object>& o) {
    engine::object* p = o.get();
    return p ? p->get<T>() : nullptr;
}

template <class T>
T* component_on(engine::object* o) {
    return o ? o->get<T>() : nullptr;
}

// On the scene object at that path.
template <class T>
T* component_on(std::string_view path) {
    return component_on<T>(engine::world::current().find(path));
}

inline void show(engine::object* o, bool on) {
    if (o) o->set_active(on);
}

inline void show(const engine::ref<engine::object>& o, bool on) { show(o.get(), on); }

inline cs_camera* main_camera() { return engine::world::current().find_component<cs_camera>(); }

// Without a camera in the scene the lock is still recorded.
inline void lock_camera(int mode, const engine::ref<engine::object>& target) {
    if (cs_camera* cam = main_camera())
        cam->f_camera_lock(mode, target);
    else
        cs_camera::camera_lock = mode;
}

// A girlfriend companion: a partner who is neither nobody (0) nor the body pillow (8), with
// her object in the scene.
inline bool girlfriend_present(const cs_main& m) {
    return cs_main::player.gfref != 0 && cs_main::player.gfref != 8 && m.obj_chara;
}

}  // namespace game
