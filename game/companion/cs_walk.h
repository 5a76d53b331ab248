#pragma once
// The walk-animation driver of the companion and the townspeople: each physics step it reads
// how fast the body or the nav agent moves and turns and the character's posture, names the
// motion in `walk_state` and fires the animator trigger that brings the playing locomotion
// state in line with it. It moves nothing, except that it stops a free character's leftover
// drift once its agent stands.
#include <string>

#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/kept_lookup.h"
#include "game/avatar/posture.h"

namespace game {

class cs_npc;

class cs_walk : public engine::component {
public:
    cs_walk() = default;
    // A copy finds its own character's parts when it starts.
    cs_walk(const cs_walk& o) : component(o), walk_state(o.walk_state) {}

    void on_start() override;
    void on_fixed_update() override;

    std::string walk_state = "idle";  // "idle", "walk", "run" or "rotate"; read by others

    engine::ref<engine::animator> animator_comp;  // on the object or a child
    engine::ref<engine::nav_agent> navmesh_comp;
    engine::ref<engine::rigidbody> rb_comp;

private:
    void f_refresh_posture();
    void f_choose_state();
    void f_fire_trigger();

    int sit_state = posture::standing;  // the character's posture, copied each step
    engine::kept_lookup<cs_npc> npc_lookup_;
};

}  // namespace game
