#pragma once
// The third-person camera on the main camera. So far only its mode switch, which the message
// box uses to hand the view back after an arrest.
#include "engine/scene/component.h"

namespace game {

class cs_camera : public engine::component {
public:
    static inline int camera_lock = 0;  // 0 free orbit .. 14 ending
    static void reset_statics();

    void f_camera_lock(int mode, engine::ref<engine::object> target);
    engine::ref<engine::object> camera_target;
};

}  // namespace game
