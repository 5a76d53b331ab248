#include "game/registry.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_fields.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_behavior.h"
#include "game/companion/cs_chara.h"
#include "game/companion/cs_pillow.h"
#include "game/companion/cs_walk.h"
#include "game/core/cs_game_end.h"
#include "game/core/cs_gui_create.h"
#include "game/core/cs_gui_title.h"
#include "game/core/cs_intro.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/core/cs_map.h"
#include "game/core/cs_save.h"
#include "game/core/cs_settings.h"
#include "game/dialogue/class_pointer.h"
#include "game/dialogue/cs_alerter.h"
#include "game/dialogue/cs_anim_delete.h"
#include "game/dialogue/cs_anim_jump.h"
#include "game/dialogue/cs_anim_scale.h"
#include "game/dialogue/cs_announce.h"
#include "game/dialogue/cs_destroy.h"
#include "game/dialogue/cs_gui_btns.h"
#include "game/dialogue/cs_gui_dev.h"
#include "game/dialogue/cs_ico_alert.h"
#include "game/dialogue/cs_item_alert.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_phone.h"
#include "game/dialogue/cs_plang.h"
#include "game/dialogue/cs_ref.h"
#include "game/dialogue/cs_sfx.h"
#include "game/dialogue/cs_trigger_menu.h"
#include "game/interaction/cs_action.h"
#include "game/items/cs_gui_inv.h"
#include "game/items/cs_inv_cell.h"
#include "game/items/cs_shop_btn.h"
#include "game/items/cs_spawn_top.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/minigames/cs_100m.h"
#include "game/minigames/cs_book.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/minigames/cs_gui_ufo.h"
#include "game/minigames/cs_hideseek.h"
#include "game/minigames/cs_piano.h"
#include "game/minigames/cs_tennis.h"
#include "game/minigames/cs_ufo.h"
#include "game/minigames/cs_wg.h"
#include "game/town/cs_arubaito.h"
#include "game/town/cs_cafe.h"
#include "game/town/cs_cook_btn.h"
#include "game/town/cs_cook_spot.h"
#include "game/town/cs_npc.h"
#include "game/town/cs_npc_create.h"
#include "game/town/cs_screen.h"
#include "game/world/buoyancy.h"
#include "game/world/cs_cart.h"
#include "game/world/buoyancy.h"
#include "game/world/cs_bicycle.h"
#include "game/world/cs_door.h"
#include "game/world/cs_fruit.h"
#include "game/world/cs_mgr.h"
#include "game/world/cs_rope.h"
#include "game/world/cs_weather.h"

namespace game {

void register_types(engine::type_registry& r) {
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
    r.add<cs_message>("cs_message")
        .field("gui_skillreq", &cs_message::gui_skillreq)
        .field("gui_req", &cs_message::gui_req)
        .field("gui_announce", &cs_message::gui_announce)
        .method("f_message_confirm", &cs_message::f_message_confirm)
        .method("f_choice1", &cs_message::f_choice1)
        .method("f_choice2", &cs_message::f_choice2)
        .method("f_step_reply", &cs_message::f_step_reply);
    r.add<cs_announce>("cs_announce")
        .field("gui_img", &cs_announce::gui_img)
        .field("gui_text", &cs_announce::gui_text);
    r.add<cs_ref>("cs_ref").field("ref_id", &cs_ref::ref_id);
    r.add<class_pointer>("class_pointer");
    r.add<cs_inv_cell>("cs_inv_cell")
        .field("info_pos_x", &cs_inv_cell::info_pos_x)
        .field("info_pos_y", &cs_inv_cell::info_pos_y)
        .field("cell_lock", &cs_inv_cell::cell_lock)
        .field("cell_value", &cs_inv_cell::cell_value)
        .field("cell_slot", &cs_inv_cell::cell_slot);
    r.add<cs_action>("cs_action")
        .field("action", &cs_action::action)
        .field("obtain", &cs_action::obtain)
        .field("message", &cs_action::message)
        .field("stamina", &cs_action::stamina)
        .field("parent_obj", &cs_action::parent_obj)
        .method("f_activate", &cs_action::f_activate)
        .method("f_deactivate", &cs_action::f_deactivate)
        .method("f_destroy", &cs_action::f_destroy)
        .method("f_curtains", &cs_action::f_curtains)
        .method("f_curtains_start", &cs_action::f_curtains_start);
    r.add<cs_chara>("cs_chara")
        .field("obj_h_dummy", &cs_chara::obj_h_dummy)
        .field("audio_src", &cs_chara::audio_src)
        .field("player_mask", &cs_chara::player_mask)
        .field("caps_center", &cs_chara::caps_center)
        .method("f_sit", &cs_chara::f_sit)
        .method("f_catch", &cs_chara::f_catch)
        .method("f_fw_end", &cs_chara::f_fw_end);
    r.add<Buoyancy>("Buoyancy")
        .field("water_ref", &Buoyancy::water_ref)
        .field("water_float", &Buoyancy::water_float)
        .field("Density", &Buoyancy::Density);
    r.add<cs_body>("cs_body")
        .field("obj_h_dummy", &cs_body::obj_h_dummy)
        .field("target_bench", &cs_body::target_bench)
        .field("audio_src", &cs_body::audio_src)
        .field("chest_bone", &cs_body::chest_bone)
        .field("pf_ico_alert", &cs_body::pf_ico_alert)
        .field("anim_ctrl", &cs_body::anim_ctrl)
        .field("anim_ctrl1", &cs_body::anim_ctrl1)
        .field("audio_fsteps", &cs_body::audio_fsteps)
        .field("player_mask", &cs_body::player_mask)
        .method("f_run", &cs_body::f_run)
        .method("f_rb_reset", &cs_body::f_rb_reset)
        .method("f_capsule_reset", &cs_body::f_capsule_reset)
        .method("f_enable_kinematic", &cs_body::f_enable_kinematic)
        .method("f_disable_kinematic", &cs_body::f_disable_kinematic);
    r.add<cs_bicycle>("cs_bicycle")
        .field("max_steer", &cs_bicycle::max_steer)
        .field("steer_angle", &cs_bicycle::steer_angle)
        .field("wheelColliders", &cs_bicycle::wheelColliders);
    r.add<cs_camera>("cs_camera")
        .field("gui_main", &cs_camera::gui_main)
        .field("gui_toolbar", &cs_camera::gui_toolbar)
        .field("camera_target", &cs_camera::camera_target)
        .field("camera_dist_current", &cs_camera::camera_dist_current)
        .field("camera_dist_target", &cs_camera::camera_dist_target)
        .field("camera_dist_remember", &cs_camera::camera_dist_remember)
        .field("camera_x_current", &cs_camera::camera_x_current)
        .field("camera_x_target", &cs_camera::camera_x_target)
        .field("camera_y_target", &cs_camera::camera_y_target)
        .field("camera_y_current", &cs_camera::camera_y_current)
        .field("min_dist", &cs_camera::min_dist)
        .field("max_dist", &cs_camera::max_dist)
        .field("min_angle", &cs_camera::min_angle)
        .field("max_angle", &cs_camera::max_angle)
        .field("target_height", &cs_camera::target_height)
        .field("current_height", &cs_camera::current_height)
        .field("default_height", &cs_camera::default_height)
        .field("mask_no_player", &cs_camera::mask_no_player)
        .field("mask_no_camblock", &cs_camera::mask_no_camblock)
        .field("camera_offset_debug", &cs_camera::camera_offset_debug)
        .field("camera_angled", &cs_camera::camera_angled)
        .method("f_mouse_rb", &cs_camera::f_mouse_rb)
        .method("f_mouse_up", &cs_camera::f_mouse_up)
        .method("f_set_ratio", &cs_camera::f_set_ratio)
        .method("f_cam_start", &cs_camera::f_cam_start)
        .method("f_default_height", &cs_camera::f_default_height)
        .method("f_wgun_lock", &cs_camera::f_wgun_lock)
        .method("f_wgun_reset", &cs_camera::f_wgun_reset)
        .method("f_phone_zoom", &cs_camera::f_phone_zoom)
        .method("f_cam_restore", &cs_camera::f_cam_restore)
        .method("f_zoom_disable", &cs_camera::f_zoom_disable)
        .method("f_player_hide", &cs_camera::f_player_hide)
        .method("f_player_unhide", &cs_camera::f_player_unhide)
        .method("f_default_chara_height", &cs_camera::f_default_chara_height);
    r.add<cs_cam_ctrl>("cs_cam_ctrl")
        .field("can_move_x", &cs_cam_ctrl::can_move_x)
        .field("can_move_z", &cs_cam_ctrl::can_move_z);
    r.add<cs_customize>("cs_customize").field("emotion_state", &cs_customize::emotion_state);
    r.add<cs_npc>("cs_npc")
        .field("npc_name", &cs_npc::npc_name)
        .field("behavior", &cs_npc::behavior)
        .field("bench_spot", &cs_npc::bench_spot)
        .field("obj_h_dummy", &cs_npc::obj_h_dummy);

    // Life cycle, stat effects and interface states
    r.extend<cs_main>("cs_main")
        .method("f_rent_pay", &cs_main::f_rent_pay)
        .method("f_rent_close", &cs_main::f_rent_close)
        .method("f_title_disable", &cs_main::f_title_disable)
        .method("f_day_req", &cs_main::f_day_req)
        .method("f_savedel_req", &cs_main::f_savedel_req)
        .method("f_req_table", &cs_main::f_req_table)
        .method("f_book_open", &cs_main::f_book_open)
        .method("f_drop_btn", &cs_main::f_drop_btn);
    register_cs_sfx(r);
    r.add<cs_alerter>("cs_alerter")
        .field("pf_item_alert", &cs_alerter::pf_item_alert)
        .field("spr_score", &cs_alerter::spr_score)
        .field("spr_arts", &cs_alerter::spr_arts)
        .field("spr_science", &cs_alerter::spr_science)
        .field("spr_cooking", &cs_alerter::spr_cooking)
        .field("spr_social", &cs_alerter::spr_social)
        .field("spr_sports", &cs_alerter::spr_sports)
        .field("spr_fashion", &cs_alerter::spr_fashion)
        .field("spr_grade", &cs_alerter::spr_grade);
    r.add<cs_item_alert>("cs_item_alert");
    r.extend<cs_announce>("cs_announce")
        .field("action_step", &cs_announce::action_step)
        .method("f_activate", &cs_announce::f_activate);
    r.add<cs_ico_alert>("cs_ico_alert")
        .field("counter", &cs_ico_alert::counter)
        .field("item_id", &cs_ico_alert::item_id)
        .field("kind", &cs_ico_alert::kind)
        .field("spr_heart", &cs_ico_alert::spr_heart)
        .field("spr_bubble", &cs_ico_alert::spr_bubble)
        .field("spr_chuu", &cs_ico_alert::spr_chuu)
        .field("spr_zzz", &cs_ico_alert::spr_zzz);
    r.add<cs_anim_jump>("cs_anim_jump").field("anim_kind", &cs_anim_jump::anim_kind);
    r.add<cs_anim_scale>("cs_anim_scale");
    r.add<cs_anim_delete>("cs_anim_delete");
    r.add<cs_destroy>("cs_destroy").field("delay", &cs_destroy::delay);
    // Placeholders of later parts that scenes already carry.
    r.add<cs_gui_title>("cs_gui_title");
    r.add<cs_gui_inv>("cs_gui_inv");
    r.add<cs_shop_btn>("cs_shop_btn")
        .field("cell_value", &cs_shop_btn::cell_value)
        .field("info_pos_x", &cs_shop_btn::info_pos_x)
        .field("info_pos_y", &cs_shop_btn::info_pos_y);
    r.add<cs_clothes>("cs_clothes");
    r.add<cs_book>("cs_book").field("xml_kanji", &cs_book::xml_kanji);
    r.add<cs_gui_kiss>("cs_gui_kiss");
    r.add<cs_gui_ufo>("cs_gui_ufo").field("ufo_spot", &cs_gui_ufo::ufo_spot);
    r.add<cs_ufo>("cs_ufo").field("crane_state", &cs_ufo::crane_state);
    r.add<cs_wg>("cs_wg");
    r.add<cs_tennis>("cs_tennis");
    r.add<cs_hideseek>("cs_hideseek");
    r.add<cs_100m>("cs_100m");
    r.add<cs_npc_create>("cs_npc_create");
    r.add<cs_cafe>("cs_cafe");
    r.add<cs_arubaito>("cs_arubaito").field("leaves_total", &cs_arubaito::leaves_total);
    r.add<cs_door>("cs_door").field("door_state", &cs_door::door_state);
    r.add<cs_mgr>("cs_mgr");
    r.add<cs_cart>("cs_cart");
    r.add<cs_weather>("cs_weather");
    // Save slots, settings, the shared panels and the phone.
    r.add<cs_save>("cs_save")
        .field("slot_active", &cs_save::slot_active)
        .method("f_save_game", &cs_save::f_save_game)
        .method("f_save_delete", &cs_save::f_save_delete)
        .method("f_save_sett", &cs_save::f_save_sett)
        .method("f_load_sett", &cs_save::f_load_sett);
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
    r.add<cs_gui_btns>("cs_gui_btns")
        .field("curve", &cs_gui_btns::curve)
        .field("xml_update", &cs_gui_btns::xml_update)
        .field("gui_settings", &cs_gui_btns::gui_settings)
        .field("gui_language", &cs_gui_btns::gui_language)
        .field("gui_phone", &cs_gui_btns::gui_phone)
        .field("gui_save_load", &cs_gui_btns::gui_save_load)
        .method("f_activate", &cs_gui_btns::f_activate)
        .method("f_save_load_btn", &cs_gui_btns::f_save_load_btn)
        .method("f_save_load_cancel", &cs_gui_btns::f_save_load_cancel)
        .method("f_sett_btn", &cs_gui_btns::f_sett_btn)
        .method("f_sett_save", &cs_gui_btns::f_sett_save)
        .method("f_lang_btn", &cs_gui_btns::f_lang_btn)
        .method("f_lang_save", &cs_gui_btns::f_lang_save)
        .method("f_set_lang", &cs_gui_btns::f_set_lang)
        .method("f_btn_a", &cs_gui_btns::f_btn_a)
        .method("f_btn_d", &cs_gui_btns::f_btn_d);
    r.add<cs_plang>("cs_plang")
        .field("lang_code", &cs_plang::lang_code)
        .field("language", &cs_plang::language);
    r.add<cs_phone>("cs_phone")
        .field("gui_main", &cs_phone::gui_main)
        .field("camera_phone", &cs_phone::camera_phone)
        .field("phone_blur", &cs_phone::phone_blur)
        .field("phone_rendertex", &cs_phone::phone_rendertex)
        .field("phone_screen", &cs_phone::phone_screen)
        .field("phone_frame", &cs_phone::phone_frame)
        .field("phone_overlay", &cs_phone::phone_overlay)
        .field("pbtns", &cs_phone::pbtns)
        .field("pbtn_snap", &cs_phone::pbtn_snap)
        .field("pbtn_selfie", &cs_phone::pbtn_selfie)
        .field("pbtn_delete", &cs_phone::pbtn_delete)
        .field("pbtn_zoom", &cs_phone::pbtn_zoom)
        .field("pbtn_save", &cs_phone::pbtn_save)
        .field("spr_white", &cs_phone::spr_white)
        .field("spr_screen", &cs_phone::spr_screen)
        .method("f_appear", &cs_phone::f_appear)
        .method("f_phone_reset", &cs_phone::f_phone_reset)
        .method("f_camera_btn", &cs_phone::f_camera_btn)
        .method("f_selfie", &cs_phone::f_selfie)
        .method("f_change_zoom", &cs_phone::f_change_zoom)
        .method("f_take_photo", &cs_phone::f_take_photo)
        .method("f_save_photo", &cs_phone::f_save_photo)
        .method("f_cam_resume", &cs_phone::f_cam_resume)
        .method("f_pcamera_disable", &cs_phone::f_pcamera_disable)
        .method("f_controls_btn", &cs_phone::f_controls_btn)
        .method("f_updates_btn", &cs_phone::f_updates_btn)
        .method("f_settings_btn", &cs_phone::f_settings_btn)
        .method("f_quit_btn", &cs_phone::f_quit_btn);


    // Travel, nights and endings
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
    r.add<cs_game_end>("cs_game_end").field("gui_stamp", &cs_game_end::gui_stamp);
    r.add<cs_intro>("cs_intro")
        .field("sfx_src", &cs_intro::sfx_src)
        .field("sfx_tune", &cs_intro::sfx_tune)
        .field("sfx0", &cs_intro::sfx0)
        .field("sfx1", &cs_intro::sfx1)
        .field("sfx2", &cs_intro::sfx2);
    r.add<cs_scroll>("cs_scroll")
        .field("rail_block0", &cs_scroll::rail_block0)
        .field("rail_block1", &cs_scroll::rail_block1)
        .field("rail_block2", &cs_scroll::rail_block2)
        .field("rail_block3", &cs_scroll::rail_block3)
        .field("rail_block4", &cs_scroll::rail_block4)
        .field("rail_block5", &cs_scroll::rail_block5)
        .field("rail_block6", &cs_scroll::rail_block6);
    r.add<cs_scroll_object>("cs_scroll_object");
    r.add<cs_behavior>("cs_behavior");
    r.add<cs_spawn_top>("cs_spawn_top")
        .field("array_id", &cs_spawn_top::array_id)
        .field("array_ref", &cs_spawn_top::array_ref)
        .field("rack_id", &cs_spawn_top::rack_id);
    r.extend<cs_main>("cs_main")
        .field("mat_item", &cs_main::mat_item)
        .field("mat_item2", &cs_main::mat_item2)
        .method("f_level_delay", &cs_main::f_level_delay);
    r.extend<cs_camera>("cs_camera").field("camera_phone", &cs_camera::camera_phone);
    r.extend<cs_body>("cs_body").field("head_bone", &cs_body::head_bone);

    // Title and creation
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

    // Action button and interaction spots
    r.extend<cs_main>("cs_main")
        .method("f_action_btn", &cs_main::f_action_btn)
        .method("f_triggers_e", &cs_main::f_triggers_e)
        .method("f_triggers_activate", &cs_main::f_triggers_activate)
        .method("f_triggers_reset", &cs_main::f_triggers_reset)
        .method("f_hairstyle_player", &cs_main::f_hairstyle_player)
        .method("f_gui_invite", &cs_main::f_gui_invite);
    r.add<cs_screen>("cs_screen").field("order_id", &cs_screen::order_id);
    r.add<cs_cook_spot>("cs_cook_spot").field("cook_allow", &cs_cook_spot::cook_allow);
    r.add<cs_cook_btn>("cs_cook_btn").field("cook_spot", &cs_cook_btn::cook_spot);
    r.add<cs_trigger_menu>("cs_trigger_menu")
        .field("first_run", &cs_trigger_menu::first_run)
        .field("action", &cs_trigger_menu::action)
        .method("f_trigger_action", &cs_trigger_menu::f_trigger_action);
    r.add<cs_rope>("cs_rope");
    r.add<cs_fruit>("cs_fruit");

    // Girlfriend actions, kiss entry and event helpers
    r.extend<cs_main>("cs_main")
        .method("f_dinner_end", &cs_main::f_dinner_end)
        .method("f_chara_action", &cs_main::f_chara_action)
        .method("f_gui_pocky", &cs_main::f_gui_pocky)
        .method("f_gui_pocky1", &cs_main::f_gui_pocky1)
        .method("f_gui_pocky2", &cs_main::f_gui_pocky2)
        .method("f_gui_kiss", &cs_main::f_gui_kiss)
        .method("f_ride_end", &cs_main::f_ride_end);

    // Status pages, info box and event counters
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

    // Panel buttons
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

    // Seat menus
    r.add<cs_pillow>("cs_pillow").field("mode", &cs_pillow::mode).field("spot", &cs_pillow::spot);
    r.add<cs_piano>("cs_piano");

    // Developer tools
    r.add<cs_gui_dev>("cs_gui_dev")
        .field("xml_tmp", &cs_gui_dev::xml_tmp)
        .field("resWidth", &cs_gui_dev::resWidth)
        .field("resHeight", &cs_gui_dev::resHeight)
        .field("gui_white", &cs_gui_dev::gui_white)
        .field("gui_white_text", &cs_gui_dev::gui_white_text)
        .method("f_white_begin", &cs_gui_dev::f_white_begin);

    // Walk-to, bed, ground and crawl
    r.extend<cs_body>("cs_body")
        .method("f_begin_sleep", &cs_body::f_begin_sleep)
        .method("f_ground_down", &cs_body::f_ground_down)
        .method("f_ground_up", &cs_body::f_ground_up)
        .method("f_crawl_down", &cs_body::f_crawl_down)
        .method("f_crawl_up", &cs_body::f_crawl_up)
        .method("f_catch", &cs_body::f_catch);

    // Walk-animation driver
    r.add<cs_walk>("cs_walk").field("walk_state", &cs_walk::walk_state);
}

}  // namespace game
