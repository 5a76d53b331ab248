#pragma once
// Small lookups the minigames share: a character's animator, face and clothes wherever they
// sit in its tree, and the switch between a held-still body and a free one.
#include "engine/anim/animator.h"
#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/handle.h"
#include "engine/scene/object.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"

namespace game::minigame {

inline engine::animator* anim_of(const engine::object* o) {
    return o ? o->get_in_children<engine::animator>(true) : nullptr;
}
inline engine::animator* anim_of(const engine::ref<engine::object>& o) { return anim_of(o.get()); }

inline cs_customize* face_of(const engine::object* o) {
    return o ? o->get_in_children<cs_customize>(true) : nullptr;
}
inline cs_customize* face_of(const engine::ref<engine::object>& o) { return face_of(o.get()); }

inline cs_clothes* clothes_of(const engine::object* o) {
    return o ? o->get_in_children<cs_clothes>(true) : nullptr;
}
inline cs_clothes* clothes_of(const engine::ref<engine::object>& o) { return clothes_of(o.get()); }

// Held still: kinematic with speculative sweeps; free: dynamic with continuous sweeps.
inline void set_kinematic(const engine::object* o, bool on) {
    auto* rb = o ? o->get<engine::rigidbody>() : nullptr;
    if (!rb) return;
    rb->collision_detection = on ? engine::collision_detection_mode::continuous_speculative
                                 : engine::collision_detection_mode::continuous_dynamic;
    rb->is_kinematic = on;
}
inline void set_kinematic(const engine::ref<engine::object>& o, bool on) {
    set_kinematic(o.get(), on);
}

inline void set_anim_float(const engine::ref<engine::object>& o, const char* name, float v) {
    if (auto* a = anim_of(o)) a->set_float(name, v);
}

// The open mouth of the kiss: blend shape 13 of the character's skinned mesh.
inline void set_mouth_open(const engine::ref<engine::object>& o, float weight) {
    constexpr int mouth_open = 13;
    auto* mesh = o ? o->get_in_children<engine::skinned_mesh_renderer>(true) : nullptr;
    if (mesh && mesh->blend_shape_count() > mouth_open)
        mesh->set_blend_shape_weight(mouth_open, weight);
}

}  // namespace game::minigame
