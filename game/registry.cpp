#include "game/registry.h"

#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/core/cs_settings.h"
#include "game/dialogue/class_pointer.h"
#include "game/dialogue/cs_announce.h"
#include "game/dialogue/cs_gui_btns.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_phone.h"
#include "game/dialogue/cs_plang.h"
#include "game/dialogue/cs_ref.h"
#include "game/interaction/cs_action.h"
#include "game/items/cs_inv_cell.h"
#include "game/looks/cs_customize.h"
#include "game/town/cs_npc.h"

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
    r.add<cs_inv_cell>("cs_inv_cell");
    r.add<cs_action>("cs_action")
        .field("action", &cs_action::action)
        .field("obtain", &cs_action::obtain)
        .field("message", &cs_action::message)
        .field("stamina", &cs_action::stamina)
        .field("parent_obj", &cs_action::parent_obj);
    r.add<cs_chara>("cs_chara");
    r.add<cs_body>("cs_body");
    r.add<cs_camera>("cs_camera");
    r.add<cs_customize>("cs_customize").field("emotion_state", &cs_customize::emotion_state);
    r.add<cs_npc>("cs_npc").field("npc_name", &cs_npc::npc_name);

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
}

}  // namespace game
