#pragma once
// The scene loader. A placeholder until the travel work lands: only the travel request that
// other components write.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_loader : public engine::component {
public:
    static inline std::string level_to_load;
    static inline std::string load_kind = "none";  // "level", "day" or "none"
    static inline int flag_title = 0;
    static inline int scene_flag = 0;
    static void reset_statics();

    // Asks for a trip to the scene.
    static void f_travel(const std::string& scene) {
        level_to_load = scene;
        load_kind = "level";
    }

    // Title and creation
    static void f_save_portrait() { call_log::note("cs_loader.f_save_portrait"); }
};

}  // namespace game
