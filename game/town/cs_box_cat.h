#pragma once
// The box cat: an enemy that walks after the player on the nav mesh, stands when it sees the
// player close, and throws fireballs at a player it can see. Three water balls beat it; it is
// removed 1.5 s after its next check. The water-gun battle fills its arena with these cats, and
// the avatar takes the fireballs' hits.
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collision.h"
#include "engine/resource/resource_fields.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_box_cat : public engine::component {
public:
    engine::template_ref pf_fireball;     // named "pf_fireball" or "pf_fireball1"
    engine::ref<engine::object> obj_hat;  // optional, removed when beaten
    int hp = 3;
    int cooldown = 0;  // 1 while an attack may not start
    float player_dist = 0.0f;
    engine::ref<engine::object> tmp_fireball;  // the one in flight

    void on_start() override;
    void on_update() override;
    void on_collision_enter(const engine::collision& c) override;

    // The checks every 0.5 s, and the removal after the defeat.
    engine::routine f_action();
    engine::routine f_attack();
    void f_hit();

private:
    engine::routine f_begin();
    void f_check();
    bool f_sees_player() const;
    void f_walk_after_player();
    void f_animate();

    engine::ref<engine::animator> animator_comp;
    engine::ref<engine::nav_agent> navmesh_comp;
    engine::ref<engine::audio_source> audio_src;
    engine::ref<engine::object> ps_hit;
    engine::ref<engine::object> obj_player;
};

}  // namespace game
