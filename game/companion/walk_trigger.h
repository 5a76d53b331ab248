#pragma once
// The locomotion triggers that line the playing layer-0 state up with a walk state ("idle",
// "walk", "run", "rotate"); shared by the avatar and the characters' walk driver.
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "game/avatar/posture.h"

namespace game {

// The first row that matches fires; null when the state already fits.
inline const char* walk_trigger(const std::string& walk, const engine::anim_state_info& s) {
    using namespace std::string_view_literals;
    // Views, so that each test compares lengths first: every character runs this each step.
    static constexpr struct {
        std::string_view walk;  // empty: anything but "rotate"
        std::string_view tag;
        const char* trigger;
    } rows[] = {
        {"idle"sv, "tag_walk"sv, "walk_idle"},     {"idle"sv, "tag_run"sv, "run_idle"},
        {"walk"sv, "tag_idle"sv, "idle_walk"},     {"walk"sv, "tag_run"sv, "run_walk"},
        {"run"sv, "tag_idle"sv, "idle_run"},       {"run"sv, "tag_walk"sv, "walk_run"},
        {"rotate"sv, "tag_idle"sv, "idle_rotate"}, {{}, "tag_rotate"sv, "rotate_idle"},
    };
    if (!s.valid()) return nullptr;
    const std::string_view w = walk, tag = s.tag();
    for (const auto& r : rows) {
        const bool walk_matches = r.walk.empty() ? w != "rotate"sv : w == r.walk;
        if (walk_matches && tag == r.tag) return r.trigger;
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
