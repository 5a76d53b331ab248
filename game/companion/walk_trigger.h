#pragma once
// The locomotion triggers that line the playing layer-0 state up with a walk state ("idle",
// "walk", "run", "rotate"); shared by the avatar and the characters' walk driver.
#include <string>

#include "engine/anim/animator.h"
#include "game/avatar/posture.h"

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

// Fires the layer-0 trigger that brings the playing state in line with the walk state, by the
// posture's own rows: swimming (which first starts the swim idle when neither swim state
// plays), crawling, or on foot.
inline void fire_walk_trigger(engine::animator& anim, int posture, const std::string& walk) {
    engine::anim_state_info s = anim.current_state(0);
    switch (posture) {
        case posture::swimming:
            if (!s.is_tag("swim_idle") && !s.is_tag("swim_run")) {
                if (anim.has_state("metarig|SwimIdle", 0)) anim.play("metarig|SwimIdle", 0);
                s = anim.current_state(0);
            }
            if (walk == "run" && s.is_tag("swim_idle"))
                anim.set_trigger("idle_swim");
            else if ((walk == "idle" || walk == "walk") && s.is_tag("swim_run"))
                anim.set_trigger("swim_idle");
            return;
        case posture::crawling:
            if ((walk == "walk" || walk == "rotate") && s.is_tag("tag_idle"))
                anim.set_trigger("idle_crawl");
            else if (walk == "idle" && s.is_tag("tag_walk"))
                anim.set_trigger("crawl_idle");
            return;
        default:
            if (const char* trigger = walk_trigger(walk, s)) anim.set_trigger(trigger);
            return;
    }
}

}  // namespace game
