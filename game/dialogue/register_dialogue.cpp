/*
 * Binds the string names used by content to the fields and methods of the dialogue components.
 * Each r.add call opens an entry for one type, and the chained calls attach members to it. The
 * quoted strings are the contract with the content: a C++ member can be renamed freely while its
 * string stays, but changing a string breaks the data that uses it. Members kept out of the chains
 * are not bound here.
 */
#include "game/registry.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_fields.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"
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

namespace game {

// The content names of the message box, alerts, banners, sound effects, the shared panels and the
// phone.
void register_dialogue(engine::type_registry& r) {
    // The four methods take their names from the message box's buttons and steps, so they are
    // bound by name. The question and message calls other components make, such as f_event_req, go
    // straight through C++ and need no entry.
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
    // The id is data on the object, so the same component type can mark different characters. An
    // object whose data sets none keeps the default of 0, which is itself a roster slot.
    r.add<cs_ref>("cs_ref").field("ref_id", &cs_ref::ref_id);
    r.add<class_pointer>("class_pointer");
    // The clip table is local to cs_sfx.cpp, so that file registers its own type. It binds 38
    // fields: the two audio sources and the 36 clips of the table.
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
    // Adds to the entry opened above under the same name instead of opening a second one, so keep
    // it below that add.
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
    // on_start labels the entry through f_set_stats, so both strings should be filled before the
    // component starts. Without data they stay "en" and "English".
    r.add<cs_plang>("cs_plang")
        .field("lang_code", &cs_plang::lang_code)
        .field("language", &cs_plang::language);
    // Binds the scene objects, the two sprite paths and the handlers that take no arguments.
    // Working state such as render_tex, save_scr, save_photo, the rotation pair and phone_counter
    // is left out because the component manages it while running. f_save_preview takes a file name
    // and returns a result, so it is called from C++ and not bound here.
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
    // The action string must equal one of those compared in f_trigger_action, for example "mgr" or
    // "piano"; another string runs the shared checks and then stops silently, and the default
    // "none" does nothing. Setting first_run to false in the data keeps a top menu object from
    // hiding itself in on_start.
    r.add<cs_trigger_menu>("cs_trigger_menu")
        .field("first_run", &cs_trigger_menu::first_run)
        .field("action", &cs_trigger_menu::action)
        .method("f_trigger_action", &cs_trigger_menu::f_trigger_action);
    r.add<cs_gui_dev>("cs_gui_dev")
        .field("xml_tmp", &cs_gui_dev::xml_tmp)
        .field("resWidth", &cs_gui_dev::resWidth)
        .field("resHeight", &cs_gui_dev::resHeight)
        .field("gui_white", &cs_gui_dev::gui_white)
        .field("gui_white_text", &cs_gui_dev::gui_white_text)
        .method("f_white_begin", &cs_gui_dev::f_white_begin);
}

}  // namespace game
