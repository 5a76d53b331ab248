/*
 * Binds text names to members of the core components, so that content can refer to fields and
 * methods by string. Each chain starts from a type name, by add the first time and by extend for
 * later groups of the same type, and then pairs strings with member pointers. The compiler checks
 * the pointers but not the strings: renaming a member breaks the build here, while a mistyped
 * string compiles. Within this function each extend comes after the add of its type, an order to
 * keep when blocks are moved.
 */
#include "game/registry.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_fields.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"
#include "game/core/cs_game_end.h"
#include "game/core/cs_gui_create.h"
#include "game/core/cs_gui_title.h"
#include "game/core/cs_intro.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/core/cs_map.h"
#include "game/core/cs_save.h"
#include "game/core/cs_settings.h"

namespace game {

// The content names of the manager, the loader, the save slots, settings, the title and creation
// screens.
void register_core(engine::type_registry& r) {
    // First group of the manager's names; six extend calls further down add the rest, so look
    // through all of them before adding a name. The shared records, such as cs_main::player and
    // cs_main::sett, are not bound in any of them: the save and settings code reaches those
    // directly as static members.
    r.add<cs_main>("cs_main")
        .field("underwear_index", &cs_main::underwear_index)
        .field("clothes_index", &cs_main::clothes_index)
        .field("item_index", &cs_main::item_index)
        .field("food_index", &cs_main::food_index)
        .field("recipe_index", &cs_main::recipe_index)
        .field("message_index", &cs_main::message_index)
        .field("system_index", &cs_main::system_index)
        .field("xml_lang", &cs_main::xml_lang)
        .field("xml_hair", &cs_main::xml_hair)
        .field("spr_no_item", &cs_main::spr_no_item)
        .field("spr_cn_run", &cs_main::spr_cn_run)
        .field("spr_cn_walk", &cs_main::spr_cn_walk)
        .field("spr_gui_rand", &cs_main::spr_gui_rand)
        .field("spr_gui_close", &cs_main::spr_gui_close)
        .field("spr_gui_action", &cs_main::spr_gui_action)
        .field("spr_gui_heart", &cs_main::spr_gui_heart)
        .field("spr_gui_sit", &cs_main::spr_gui_sit)
        .field("spr_gui_sit1", &cs_main::spr_gui_sit1)
        .field("check_bench_counter", &cs_main::check_bench_counter)
        .method("f_close_all", &cs_main::f_close_all)
        .method("f_req_confirm", &cs_main::f_req_confirm)
        .method("f_req_close", &cs_main::f_req_close)
        .method("f_newgame_reset", &cs_main::f_newgame_reset)
        .method("f_chara_build", &cs_main::f_chara_build);
    // Uses extend because the type was added just above. f_savedel_req here belongs to the
    // manager, while the deletion of the files is cs_save's f_save_delete, bound further down
    // under its own type.
    r.extend<cs_main>("cs_main")
        .method("f_rent_pay", &cs_main::f_rent_pay)
        .method("f_rent_close", &cs_main::f_rent_close)
        .method("f_title_disable", &cs_main::f_title_disable)
        .method("f_day_req", &cs_main::f_day_req)
        .method("f_savedel_req", &cs_main::f_savedel_req)
        .method("f_req_table", &cs_main::f_req_table)
        .method("f_book_open", &cs_main::f_book_open)
        .method("f_drop_btn", &cs_main::f_drop_btn);
    // Adds the type with no members yet; its fields and methods follow in the extend call below,
    // which relies on this name.
    r.add<cs_gui_title>("cs_gui_title");
    // f_save_delete takes no slot number: it works on slot_active, so that field has to be set
    // before the call, and while it is 0 the call returns without deleting anything. f_save_game
    // is different and takes the slot as its argument. Loading a slot has no name here;
    // f_load_game and f_load_slot are reached from C++ only through the class itself.
    r.add<cs_save>("cs_save")
        .field("slot_active", &cs_save::slot_active)
        .method("f_save_game", &cs_save::f_save_game)
        .method("f_save_delete", &cs_save::f_save_delete)
        .method("f_save_sett", &cs_save::f_save_sett)
        .method("f_load_sett", &cs_save::f_load_sett);
    // No fields are bound, as the component keeps no data of its own and works on cs_main::sett.
    // The methods take no arguments, so a button needs only the name. A press changes the record
    // in memory; it reaches the settings file when cs_save's f_save_sett runs. A new setting
    // button needs its setter bound here as well as its label in f_update_sett.
    r.add<cs_settings>("cs_settings")
        .method("f_set_movement", &cs_settings::f_set_movement)
        .method("f_set_ratio", &cs_settings::f_set_ratio)
        .method("f_set_shadows", &cs_settings::f_set_shadows)
        .method("f_set_music", &cs_settings::f_set_music)
        .method("f_set_scroll", &cs_settings::f_set_scroll)
        .method("f_set_sensitivity", &cs_settings::f_set_sensitivity)
        .method("f_set_aa", &cs_settings::f_set_aa)
        .method("f_set_vsync", &cs_settings::f_set_vsync)
        .method("f_set_fps", &cs_settings::f_set_fps)
        .method("f_update_sett", &cs_settings::f_update_sett);
    // Field names belong to their type: gui_main here, in cs_map and in cs_gui_title are three
    // separate members, and binding one does not fill the others.
    r.add<cs_loader>("cs_loader")
        .field("steam", &cs_loader::steam)
        .field("gui_main", &cs_loader::gui_main)
        .field("sky_dome", &cs_loader::sky_dome)
        .field("camera_main", &cs_loader::camera_main)
        .field("gui_daycount", &cs_loader::gui_daycount)
        .field("gui_loading", &cs_loader::gui_loading)
        .field("gui_loading_add", &cs_loader::gui_loading_add)
        .field("gui_white", &cs_loader::gui_white)
        .field("gui_game_end", &cs_loader::gui_game_end)
        .method("f_fade_white", &cs_loader::f_fade_white)
        .method("f_game_over", &cs_loader::f_game_over);
    // The five button fields and the five f_map methods match by suffix, so obj_btn_park goes with
    // f_map_park. Another place in this pattern takes one of each.
    r.add<cs_map>("cs_map")
        .field("gui_main", &cs_map::gui_main)
        .field("obj_btn_home", &cs_map::obj_btn_home)
        .field("obj_btn_school", &cs_map::obj_btn_school)
        .field("obj_btn_jinja", &cs_map::obj_btn_jinja)
        .field("obj_btn_park", &cs_map::obj_btn_park)
        .field("obj_btn_akihabara", &cs_map::obj_btn_akihabara)
        .method("f_map_home", &cs_map::f_map_home)
        .method("f_map_school", &cs_map::f_map_school)
        .method("f_map_jinja", &cs_map::f_map_jinja)
        .method("f_map_park", &cs_map::f_map_park)
        .method("f_map_akihabara", &cs_map::f_map_akihabara);
    // A single field and no methods, so content can refer to the stamp but has no method name to
    // call on this type.
    r.add<cs_game_end>("cs_game_end").field("gui_stamp", &cs_game_end::gui_stamp);
    // Only fields are bound. The digits in sfx0 to sfx2 are part of three independent names, not
    // indices into a list.
    r.add<cs_intro>("cs_intro")
        .field("sfx_src", &cs_intro::sfx_src)
        .field("sfx_tune", &cs_intro::sfx_tune)
        .field("sfx0", &cs_intro::sfx0)
        .field("sfx1", &cs_intro::sfx1)
        .field("sfx2", &cs_intro::sfx2);
    // The seven blocks are separate members with a binding each. C++ has no member pointer to a
    // single array element, so turning them into an array would need another way of binding them
    // and would affect the names content uses.
    r.add<cs_scroll>("cs_scroll")
        .field("rail_block0", &cs_scroll::rail_block0)
        .field("rail_block1", &cs_scroll::rail_block1)
        .field("rail_block2", &cs_scroll::rail_block2)
        .field("rail_block3", &cs_scroll::rail_block3)
        .field("rail_block4", &cs_scroll::rail_block4)
        .field("rail_block5", &cs_scroll::rail_block5)
        .field("rail_block6", &cs_scroll::rail_block6);
    // Registered by name alone, with no bound members.
    r.add<cs_scroll_object>("cs_scroll_object");
    // Back to the manager: these names join the ones bound above, under the same type name.
    r.extend<cs_main>("cs_main")
        .field("mat_item", &cs_main::mat_item)
        .field("mat_item2", &cs_main::mat_item2)
        .method("f_level_delay", &cs_main::f_level_delay);
    // Completes the title screen type that was added empty above. The digit in f_title_disclai1mer
    // is in both the string and the member name; correcting the string alone would still compile
    // but would change the name that content has to use.
    r.extend<cs_gui_title>("cs_gui_title")
        .field("gui_main", &cs_gui_title::gui_main)
        .field("gui_credits", &cs_gui_title::gui_credits)
        .field("gui_lang_menu", &cs_gui_title::gui_lang_menu)
        .field("gui_sett_menu", &cs_gui_title::gui_sett_menu)
        .field("gui_sett_btn", &cs_gui_title::gui_sett_btn)
        .field("gui_main_menu", &cs_gui_title::gui_main_menu)
        .field("gui_achievements", &cs_gui_title::gui_achievements)
        .field("gui_close", &cs_gui_title::gui_close)
        .field("gui_create", &cs_gui_title::gui_create)
        .field("gui_create_chara", &cs_gui_title::gui_create_chara)
        .field("gui_create_menu", &cs_gui_title::gui_create_menu)
        .field("gui_pre", &cs_gui_title::gui_pre)
        .field("gui_select", &cs_gui_title::gui_select)
        .field("select_x_target", &cs_gui_title::select_x_target)
        .field("btn_hold", &cs_gui_title::btn_hold)
        .method("f_title_menu", &cs_gui_title::f_title_menu)
        .method("f_title_hide", &cs_gui_title::f_title_hide)
        .method("f_title_pre", &cs_gui_title::f_title_pre)
        .method("f_mode", &cs_gui_title::f_mode)
        .method("f_title_create", &cs_gui_title::f_title_create)
        .method("f_title_chara", &cs_gui_title::f_title_chara)
        .method("f_title_final", &cs_gui_title::f_title_final)
        .method("f_continue_btn", &cs_gui_title::f_continue_btn)
        .method("f_achievements", &cs_gui_title::f_achievements)
        .method("f_achievements_hide", &cs_gui_title::f_achievements_hide)
        .method("f_achievements_close", &cs_gui_title::f_achievements_close)
        .method("f_credits_btn", &cs_gui_title::f_credits_btn)
        .method("f_quit_btn", &cs_gui_title::f_quit_btn)
        .method("f_camera_rotate", &cs_gui_title::f_camera_rotate)
        .method("f_input_update", &cs_gui_title::f_input_update)
        .method("f_inputchara_update", &cs_gui_title::f_inputchara_update)
        .method("f_title_disclai1mer", &cs_gui_title::f_title_disclai1mer);
    // Seven gui_active fields and seven f_active methods match by suffix, not by position: eyes
    // comes second among the fields but fourth among the methods. Check both lists when adding or
    // removing a choice.
    r.add<cs_gui_create>("cs_gui_create")
        .field("gui_active_body", &cs_gui_create::gui_active_body)
        .field("gui_active_eyes", &cs_gui_create::gui_active_eyes)
        .field("gui_active_hair", &cs_gui_create::gui_active_hair)
        .field("gui_active_ecolor", &cs_gui_create::gui_active_ecolor)
        .field("gui_active_hcolor", &cs_gui_create::gui_active_hcolor)
        .field("gui_active_chara", &cs_gui_create::gui_active_chara)
        .field("gui_active_pillow", &cs_gui_create::gui_active_pillow)
        .method("f_array_reset", &cs_gui_create::f_array_reset)
        .method("f_array_restore", &cs_gui_create::f_array_restore)
        .method("f_active_body", &cs_gui_create::f_active_body)
        .method("f_active_hair", &cs_gui_create::f_active_hair)
        .method("f_active_hcolor", &cs_gui_create::f_active_hcolor)
        .method("f_active_eyes", &cs_gui_create::f_active_eyes)
        .method("f_active_ecolor", &cs_gui_create::f_active_ecolor)
        .method("f_active_pillow", &cs_gui_create::f_active_pillow)
        .method("f_active_chara", &cs_gui_create::f_active_chara);
    // A further group of manager methods; this group and those after it bind no fields.
    r.extend<cs_main>("cs_main")
        .method("f_action_btn", &cs_main::f_action_btn)
        .method("f_triggers_e", &cs_main::f_triggers_e)
        .method("f_triggers_activate", &cs_main::f_triggers_activate)
        .method("f_triggers_reset", &cs_main::f_triggers_reset)
        .method("f_hairstyle_player", &cs_main::f_hairstyle_player)
        .method("f_gui_invite", &cs_main::f_gui_invite);
    // f_gui_pocky, f_gui_pocky1 and f_gui_pocky2 are three different methods, so the suffix
    // decides which one a string reaches.
    r.extend<cs_main>("cs_main")
        .method("f_dinner_end", &cs_main::f_dinner_end)
        .method("f_chara_action", &cs_main::f_chara_action)
        .method("f_gui_pocky", &cs_main::f_gui_pocky)
        .method("f_gui_pocky1", &cs_main::f_gui_pocky1)
        .method("f_gui_pocky2", &cs_main::f_gui_pocky2)
        .method("f_gui_kiss", &cs_main::f_gui_kiss)
        .method("f_ride_end", &cs_main::f_ride_end);
    // f_arubaito_update and f_arubaito1_update differ by one digit; a string with the wrong one
    // would still name a valid method.
    r.extend<cs_main>("cs_main")
        .method("f_vr_disable", &cs_main::f_vr_disable)
        .method("f_vr_activate", &cs_main::f_vr_activate)
        .method("f_money_activate", &cs_main::f_money_activate)
        .method("f_stats_success", &cs_main::f_stats_success)
        .method("f_player_stats", &cs_main::f_player_stats)
        .method("f_chara_stats", &cs_main::f_chara_stats)
        .method("f_hp_update", &cs_main::f_hp_update)
        .method("f_arubaito_update", &cs_main::f_arubaito_update)
        .method("f_arubaito1_update", &cs_main::f_arubaito1_update)
        .method("f_wgun_update", &cs_main::f_wgun_update);
    // Last group of the manager's names. f_pstats_btn and f_stats_btn are separate methods, as are
    // f_inv_btn and f_cinv_btn, so keep each string beside its own pointer when editing: swapping
    // two of the same signature would compile.
    r.extend<cs_main>("cs_main")
        .method("f_inv_btn", &cs_main::f_inv_btn)
        .method("f_sit_btn", &cs_main::f_sit_btn)
        .method("f_phone_fast", &cs_main::f_phone_fast)
        .method("f_toggle_run", &cs_main::f_toggle_run)
        .method("f_toggle_zoom", &cs_main::f_toggle_zoom)
        .method("f_phone_btn", &cs_main::f_phone_btn)
        .method("f_pstats_btn", &cs_main::f_pstats_btn)
        .method("f_stats_btn", &cs_main::f_stats_btn)
        .method("f_cinv_btn", &cs_main::f_cinv_btn)
        .method("f_inv_success", &cs_main::f_inv_success)
        .method("f_gui_tr", &cs_main::f_gui_tr);
}

}  // namespace game
