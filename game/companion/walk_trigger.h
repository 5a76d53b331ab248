#pragma once
// The locomotion trigger that lines the playing layer-0 state up with a walk state ("idle",
// "walk", "run", "rotate"); shared by the avatar and the characters' walk driver.
#include <string>

#include "engine/anim/animator.h"

namespace game {

// The first row that matches fires; null when the state already fits.
inline const char* walk_trigger(const std::string& walk, const engine::anim_state_info& s) {
    static const struct {
        const char* walk;  // null: anything but "rotate"
        const char* tag;
        const char* trigger;
    } rows[] = {
        {"idle", "tag_walk", "walk_idle"},     {"idle", "tag_run", "run_idle"},
        {"walk", "tag_idle", "idle_walk"},     {"walk", "tag_run", "run_walk"},
        {"run", "tag_idle", "idle_run"},       {"run", "tag_walk", "walk_run"},
        {"rotate", "tag_idle", "idle_rotate"}, {nullptr, "tag_rotate", "rotate_idle"},
    };
    for (const auto& r : rows) {
        const bool walk_matches = r.walk ? walk == r.walk : walk != "rotate";
        if (walk_matches && s.is_tag(r.tag)) return r.trigger;
    }
    return nullptr;
}

}  // namespace game
