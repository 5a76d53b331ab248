/*
 * Ties the looks components to the string names content uses, and chosen members to field names,
 * through chained calls on the registry passed in. The strings are independent of the C++ names: a
 * member can be renamed freely, but changing a string cuts off content that still uses the old
 * one.
 */
#include "game/registry.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_fields.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/looks/cs_hair.h"
#include "game/looks/cs_skirt.h"
#include "game/looks/cs_tail.h"

namespace game {

// The content names of clothes, faces and hair.
void register_looks(engine::type_registry& r) {
    using c = cs_customize;
    r.add<cs_customize>("cs_customize")
        .field("tex_eyes_std", &c::tex_eyes_std)
        .field("tex_eyes_round", &c::tex_eyes_round)
        .field("tex_eyes_small", &c::tex_eyes_small)
        .field("tex_eyes_light", &c::tex_eyes_light)
        .field("tex_eyes_light_r", &c::tex_eyes_light_r)
        .field("tex_eyes_light_s", &c::tex_eyes_light_s)
        .field("tex_ebrows_std", &c::tex_ebrows_std)
        .field("tex_ebrows_angry", &c::tex_ebrows_angry)
        .field("tex_ebrows_sad", &c::tex_ebrows_sad)
        .field("tex_blush", &c::tex_blush)
        .field("tex_blush2", &c::tex_blush2)
        .field("tex_blush3", &c::tex_blush3)
        .field("tex_blush_eyes", &c::tex_blush_eyes)
        .field("tex_empty", &c::tex_empty)
        .field("mat_hair", &c::mat_hair)
        .field("mat_hair_top", &c::mat_hair_top)
        .field("obj_hair", &c::obj_hair)
        .field("hair", &c::hair)
        .field("hcolor", &c::hcolor)
        .field("eyes_default", &c::eyes_default)
        .field("eye_color", &c::eye_color)
        .field("mouth_default", &c::mouth_default)
        .field("emotion_state", &c::emotion_state)
        .field("emotion_default", &c::emotion_default)
        .field("bscale", &c::bscale)
        .field("pose_shape", &c::pose_shape);
    // Two members get names here; a further one would have to be chained on before the semicolon.
    r.add<cs_clothes>("cs_clothes")
        .field("tex_empty", &cs_clothes::tex_empty)
        .field("clothes_layer", &cs_clothes::clothes_layer);
    // The bone references and sway values are public too but get no field name, so the wearer is
    // the one thing content can set here.
    r.add<cs_hair>("cs_hair").field("parent_body", &cs_hair::parent_body);
    // Left unset, this stays true and gives the short skirt's gains; the turning rates are working
    // state and stay unnamed.
    r.add<cs_skirt>("cs_skirt").field("miniskirt", &cs_skirt::miniskirt);
    // No fields are needed: on_start finds the bones by path and the sway values start at zero.
    r.add<cs_tail>("cs_tail");
}

}  // namespace game
