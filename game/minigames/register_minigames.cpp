#include "game/registry.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_fields.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"
#include "game/minigames/cs_100m.h"
#include "game/minigames/cs_book.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/minigames/cs_gui_ufo.h"
#include "game/minigames/cs_hideseek.h"
#include "game/minigames/cs_kiss_dot.h"
#include "game/minigames/cs_petals.h"
#include "game/minigames/cs_piano.h"
#include "game/minigames/cs_teleport.h"
#include "game/minigames/cs_tennis.h"
#include "game/minigames/cs_ufo.h"
#include "game/minigames/cs_wg.h"
#include "game/minigames/cs_wgun_ball.h"

namespace game {

// The content names of the minigames.
void register_minigames(engine::type_registry& r) {
    r.add<cs_book>("cs_book").field("xml_kanji", &cs_book::xml_kanji);
    r.add<cs_gui_kiss>("cs_gui_kiss")
        .field("pf_kiss_dot", &cs_gui_kiss::pf_kiss_dot)
        .field("pf_petals", &cs_gui_kiss::pf_petals)
        .field("pf_pstick", &cs_gui_kiss::pf_pstick)
        .field("spr_yellow", &cs_gui_kiss::spr_yellow)
        .field("spr_blue", &cs_gui_kiss::spr_blue)
        .field("spr_green", &cs_gui_kiss::spr_green)
        .field("spr_pink", &cs_gui_kiss::spr_pink)
        .method("f_btn_a", &cs_gui_kiss::f_btn_a)
        .method("f_btn_d", &cs_gui_kiss::f_btn_d)
        .method("f_btn_left", &cs_gui_kiss::f_btn_left)
        .method("f_btn_right", &cs_gui_kiss::f_btn_right)
        .method("f_btn_miss", &cs_gui_kiss::f_btn_miss);
    r.add<cs_kiss_dot>("cs_kiss_dot").method("f_catch", &cs_kiss_dot::f_catch);
    r.add<cs_petals>("cs_petals").field("petals_rotate", &cs_petals::petals_rotate);
    r.add<cs_gui_ufo>("cs_gui_ufo").field("ufo_spot", &cs_gui_ufo::ufo_spot);
    r.add<cs_ufo>("cs_ufo").field("crane_state", &cs_ufo::crane_state);
    r.add<cs_wg>("cs_wg")
        .field("pf_cat", &cs_wg::pf_cat)
        .field("pf_cat1", &cs_wg::pf_cat1)
        .field("teleport", &cs_wg::teleport)
        .field("teleport1", &cs_wg::teleport1)
        .field("teleport2", &cs_wg::teleport2);
    r.add<cs_teleport>("cs_teleport")
        .field("hp_max", &cs_teleport::hp_max)
        .field("hp", &cs_teleport::hp)
        .field("pf_prize", &cs_teleport::pf_prize)
        .field("ps_hit", &cs_teleport::ps_hit);
    r.add<cs_wgun_ball>("cs_wgun_ball");
    r.add<cs_tennis>("cs_tennis")
        .field("obj_tennis_ball", &cs_tennis::obj_tennis_ball)
        .field("trigger_tennis", &cs_tennis::trigger_tennis);
    r.add<cs_hideseek>("cs_hideseek").field("hs_text", &cs_hideseek::hs_text);
    r.add<cs_100m>("cs_100m");
    r.add<cs_piano>("cs_piano")
        .field("xml_piano", &cs_piano::xml_piano)
        .field("sfx_src", &cs_piano::sfx_src)
        .field("pf_kiss_dot", &cs_piano::pf_kiss_dot)
        .field("spr_note", &cs_piano::spr_note)
        .field("spr_noteb", &cs_piano::spr_noteb)
        .method("f_piano_start", &cs_piano::f_piano_start)
        .method("f_click_btn", &cs_piano::f_click_btn)
        .method("f_click_gui", &cs_piano::f_click_gui);
}

}  // namespace game
