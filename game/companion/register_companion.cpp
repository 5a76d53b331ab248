/*
 * Makes the companion folder's components known to the type registry, under the names that content
 * uses for them and for their fields and methods.
 */
#include "game/registry.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_fields.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"
#include "game/companion/cs_behavior.h"
#include "game/companion/cs_chara.h"
#include "game/companion/cs_pillow.h"
#include "game/companion/cs_walk.h"

namespace game {

// The content names of the companion, her director and the body pillow.
void register_companion(engine::type_registry& r) {
    // These strings are a contract with the content: renaming a member in C++ is harmless as long
    // as its string stays, but a changed string no longer matches the files that use it.
    r.add<cs_chara>("cs_chara")
        .field("obj_h_dummy", &cs_chara::obj_h_dummy)
        .field("audio_src", &cs_chara::audio_src)
        .field("player_mask", &cs_chara::player_mask)
        .field("caps_center", &cs_chara::caps_center)
        .field("pf_ico_alert", &cs_chara::pf_ico_alert)
        .field("audio_fsteps", &cs_chara::audio_fsteps)
        .field("pf_ground_splash", &cs_chara::pf_ground_splash)
        .field("idle_counter", &cs_chara::idle_counter)
        .method("f_sit", &cs_chara::f_sit)
        .method("f_catch", &cs_chara::f_catch)
        .method("f_fw_end", &cs_chara::f_fw_end);
    r.add<cs_behavior>("cs_behavior")
        .field("follow_dist", &cs_behavior::follow_dist)
        .method("f_navmesh_enable", &cs_behavior::f_navmesh_enable)
        .method("f_check_apartment", &cs_behavior::f_check_apartment);
    // Only what content supplies or reads by name is listed; the bones and the kiss spot are
    // looked up by f_initialize.
    r.add<cs_pillow>("cs_pillow")
        .field("pf_ico_alert", &cs_pillow::pf_ico_alert)
        .field("mode", &cs_pillow::mode)
        .field("spot", &cs_pillow::spot);
    // The animator, agent and body are absent here because on_start finds them.
    r.add<cs_walk>("cs_walk").field("walk_state", &cs_walk::walk_state);
}

}  // namespace game
