#include "game/registry.h"

#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/dialogue/class_pointer.h"
#include "game/dialogue/cs_announce.h"
#include "game/dialogue/cs_message.h"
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
        .field("pf_item_obtain", &cs_main::pf_item_obtain)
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
}

}  // namespace game
