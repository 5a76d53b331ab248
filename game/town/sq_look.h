#pragma once
// What the walking and the perched squirrel share: the blink of the eyes texture, the tail
// sway laid over the animated pose, and finding the tail bones and starting the tail clip.
#include <array>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/render/texture.h"
#include "engine/scene/handle.h"
#include "engine/scene/object.h"

namespace game::sq_look {

using texture_ptr = std::shared_ptr<const engine::texture>;
using tail_bones = std::array<engine::ref<engine::object>, 3>;

constexpr float tail_idle_speed = 0.5f;  // "sqtail_speed" at rest
constexpr float tail_walk_speed = 1.5f;

// The eyes texture "_MainTex2" of the squirrel's first renderer.
void set_eyes(engine::object& squirrel, const texture_ptr& tex);

// One physics step of the blink cycle: the eyes close for 5 steps of every 251.
void blink_step(engine::object& squirrel, int& blink_count, int& blink_state,
                const texture_ptr& eyes, const texture_ptr& closed);

// The tail bones under the squirrel, "rig_sq/bone_sq/bone_tail" and the two below it.
tail_bones find_tail(const engine::object& squirrel);

// "Rig|Tail" on layer 1 at its resting speed.
void play_tail(engine::animator* anim);

// After animation: the currents follow their targets, and each bone turns on top of its pose.
// With settle, a sway within 0.01 of rest comes to rest.
void sway(const tail_bones& bones, float& x_current, float x_target, float& z_current,
          float z_target, bool settle);

}  // namespace game::sq_look
