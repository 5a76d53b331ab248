/*
 * Keeps the eye and tail effects of a squirrel in free functions, with the state held by the
 * caller. A component finds the bones once, starts the tail clip, calls blink_step in each physics
 * step and calls sway after animation, passing in its own counters and sway values by reference.
 */
#include "game/town/sq_look.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/transform.h"

namespace game::sq_look {

namespace {
constexpr int blink_cycle = 250;  // physics steps
// The count runs from 0 to 250. The eyes close at 246 and open again when it wraps to 0; 245
// changes nothing.
constexpr int eyes_open_until = 244;
constexpr int eyes_closed_from = 246;
constexpr float x_rate = 6.0f;  // share of the way per second
constexpr float z_rate = 8.0f;
constexpr float x_turn = -4.0f;  // degrees per unit of sway
constexpr float z_turn = -5.0f;
constexpr float settle_band = 0.01f;
}  // namespace

void set_eyes(engine::object& squirrel, const texture_ptr& tex) {
    auto* r = squirrel.get_in_children<engine::renderer>(true);
    if (engine::material* mat = r ? r->first_material() : nullptr)
        mat->set_texture("_MainTex2", tex);
}

void blink_step(engine::object& squirrel, int& blink_count, int& blink_state,
                const texture_ptr& eyes, const texture_ptr& closed) {
    blink_count = blink_count < blink_cycle ? blink_count + 1 : 0;
    // The state check means the texture is set only on a change, not in every step.
    if (blink_count <= eyes_open_until && blink_state == 1) {
        set_eyes(squirrel, eyes);
        blink_state = 0;
    } else if (blink_count >= eyes_closed_from && blink_state == 0) {
        set_eyes(squirrel, closed);
        blink_state = 1;
    }
}

tail_bones find_tail(const engine::object& squirrel) {
    const char* paths[] = {"rig_sq/bone_sq/bone_tail", "rig_sq/bone_sq/bone_tail/bone_tail.001",
                           "rig_sq/bone_sq/bone_tail/bone_tail.001/bone_tail.002"};
    tail_bones bones;
    for (std::size_t i = 0; i < bones.size(); ++i)
        bones[i] = engine::ref<engine::object>(squirrel.find_child(paths[i]));
    return bones;
}

void play_tail(engine::animator* anim) {
    if (!anim) return;
    if (anim->has_state("Rig|Tail", 1)) anim->play("Rig|Tail", 1);
    anim->set_float("sqtail_speed", tail_idle_speed);
}

void sway(const tail_bones& bones, float& x_current, float x_target, float& z_current,
          float z_target, bool settle) {
    const float dt = engine::time::delta();
    x_current = engine::lerp(x_current, x_target, x_rate * dt);
    z_current = engine::lerp(z_current, z_target, z_rate * dt);
    // A lerp never quite reaches 0, and callers compare with exactly 0 to stop.
    if (settle && std::abs(x_current) <= settle_band) x_current = 0.0f;
    const engine::quat turn = engine::euler(x_turn * x_current, 0.0f, z_turn * z_current);
    // The turn multiplies the current rotation, so it would pile up if animation did not rewrite
    // the pose each frame. The bones are nested, so the bend grows towards the tip.
    for (const auto& b : bones)
        if (engine::object* bone = b.get())
            bone->transform().set_local_rotation(bone->transform().local_rotation() * turn);
}

}  // namespace game::sq_look
