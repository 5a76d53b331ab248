/*
 * Binds the names used in content to the C++ members of the town's component types. register_town
 * is the entry point: it adds the people and venue types itself and then passes the same registry
 * to register_creatures. Each add names a type, and the calls chained to it name the members that
 * can be reached from outside. A string is therefore a contract with the stored content, while the
 * member behind it can be renamed freely as long as its pointer here follows.
 */
#include "game/registry.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_fields.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"
#include "game/town/cs_arubaito.h"
#include "game/town/cs_box_cat.h"
#include "game/town/cs_cafe.h"
#include "game/town/cs_cook_btn.h"
#include "game/town/cs_cook_spot.h"
#include "game/town/cs_npc.h"
#include "game/town/cs_npc_create.h"
#include "game/town/cs_screen.h"
#include "game/town/cs_sq.h"
#include "game/town/cs_sq_simple.h"
#include "game/town/cs_sq_spawn.h"

namespace game {

namespace {

// The creatures: the box cat, the two squirrels and their spawner.
void register_creatures(engine::type_registry& r) {
    r.add<cs_box_cat>("cs_box_cat")
        .field("pf_fireball", &cs_box_cat::pf_fireball)
        .field("obj_hat", &cs_box_cat::obj_hat)
        .field("hp", &cs_box_cat::hp);
    // Only the two textures and the starting behaviour have names. The counters, sway values,
    // waypoints and the links to the spawner are run-time state and cannot be preset through this
    // table.
    r.add<cs_sq>("cs_sq")
        .field("sq_blink", &cs_sq::sq_blink)
        .field("sq_eyes", &cs_sq::sq_eyes)
        .field("behavior", &cs_sq::behavior);
    // The three eye textures and the icon template are all that is named here; the hop counter,
    // the heights and the carrier body are worked out while running.
    r.add<cs_sq_simple>("cs_sq_simple")
        .field("sq_blink", &cs_sq_simple::sq_blink)
        .field("sq_eyes", &cs_sq_simple::sq_eyes)
        .field("sq_cute", &cs_sq_simple::sq_cute)
        .field("pf_ico_alert", &cs_sq_simple::pf_ico_alert);
    // The value of map matters most here: 9 makes on_start bring back released squirrels, 1
    // selects the second kind for a wild one, and other values give the first kind.
    r.add<cs_sq_spawn>("cs_sq_spawn")
        .field("map", &cs_sq_spawn::map)
        .field("pf_sq_walk", &cs_sq_spawn::pf_sq_walk)
        .field("pf_sq_walkb", &cs_sq_spawn::pf_sq_walkb)
        .field("obj_escape", &cs_sq_spawn::obj_escape);
}

}  // namespace

// The content names of the townspeople and the venues.
void register_town(engine::type_registry& r) {
    r.add<cs_npc>("cs_npc")
        .field("clothes_array", &cs_npc::clothes_array)
        .field("start_wp", &cs_npc::start_wp)
        .field("npc_wp_id", &cs_npc::npc_wp_id)
        .field("npc_name", &cs_npc::npc_name)
        .field("behavior", &cs_npc::behavior)
        .field("sub_behavior", &cs_npc::sub_behavior)
        .field("sight_dist", &cs_npc::sight_dist)
        .field("obj_wp", &cs_npc::obj_wp)
        .field("bench_spot", &cs_npc::bench_spot)
        .field("obj_h_dummy", &cs_npc::obj_h_dummy)
        .field("sit_state", &cs_npc::sit_state)
        .field("audio_fsteps", &cs_npc::audio_fsteps)
        .field("audio_src", &cs_npc::audio_src)
        .field("pf_ico_alert", &cs_npc::pf_ico_alert)
        .field("navmesh_activate", &cs_npc::navmesh_activate);
    // A field name counts within its own type: pf_npc is registered here and again for cs_cafe,
    // each time bound to that class's own member.
    r.add<cs_npc_create>("cs_npc_create")
        .field("pf_npc", &cs_npc_create::pf_npc)
        .field("pf_npc_girl", &cs_npc_create::pf_npc_girl)
        .field("map", &cs_npc_create::map)
        .field("wp_class", &cs_npc_create::wp_class)
        .field("wp_sports", &cs_npc_create::wp_sports)
        .field("sunday_spot", &cs_npc_create::sunday_spot);
    r.add<cs_cafe>("cs_cafe")
        .field("cafe_storage", &cs_cafe::cafe_storage)
        .field("cafe_door", &cs_cafe::cafe_door)
        .field("npc_waitress", &cs_cafe::npc_waitress)
        .field("pf_npc", &cs_cafe::pf_npc)
        .field("block_kitchen", &cs_cafe::block_kitchen)
        .field("block_entrance", &cs_cafe::block_entrance)
        .field("wp_customer", &cs_cafe::wp_customer)
        .field("return_spot", &cs_cafe::return_spot);
    r.add<cs_arubaito>("cs_arubaito")
        .field("leaves_done", &cs_arubaito::leaves_done)
        .field("leaves_total", &cs_arubaito::leaves_total);
    r.add<cs_screen>("cs_screen")
        .field("order_id", &cs_screen::order_id)
        .field("counter", &cs_screen::counter)
        .field("customer_ref", &cs_screen::customer_ref);
    r.add<cs_cook_spot>("cs_cook_spot")
        .field("obj_cook_ware", &cs_cook_spot::obj_cook_ware)
        .field("cook_allow", &cs_cook_spot::cook_allow);
    // The only type in this table that also registers methods. Their strings are bound to member
    // functions, so a changed signature or a removed function has to be followed up here.
    r.add<cs_cook_btn>("cs_cook_btn")
        .field("gui_main", &cs_cook_btn::gui_main)
        .field("cook_spot", &cs_cook_btn::cook_spot)
        .method("f_btn_timer_l", &cs_cook_btn::f_btn_timer_l)
        .method("f_btn_timer_r", &cs_cook_btn::f_btn_timer_r)
        .method("f_timer_stop", &cs_cook_btn::f_timer_stop)
        .method("f_btn_start", &cs_cook_btn::f_btn_start);
    // Without this call the box cat, both squirrels and their spawner would have no registered
    // names.
    register_creatures(r);
}

}  // namespace game
