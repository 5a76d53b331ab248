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
#include "game/minigames/cs_tennis.h"
#include "game/minigames/cs_ufo.h"
#include "game/minigames/cs_wg.h"

namespace game {

// The content names of the minigames.
void register_minigames(engine::type_registry& r) {
    r.add<cs_book>("cs_book")
        .field("book_base", &cs_book::book_base)
        .field("book_index", &cs_book::book_index)
        .field("book_page", &cs_book::book_page)
        .field("book_write", &cs_book::book_write)
        .field("book_test", &cs_book::book_test)
        .field("book_pagination", &cs_book::book_pagination)
        .field("book_stats", &cs_book::book_stats)
        .field("xml_kanji", &cs_book::xml_kanji)
        .field("spr_book", &cs_book::spr_book)
        .field("spr_notebook", &cs_book::spr_notebook)
        .field("spr_notepage", &cs_book::spr_notepage)
        .method("f_book_prev", &cs_book::f_book_prev)
        .method("f_book_next", &cs_book::f_book_next)
        .method("f_book_entry", &cs_book::f_book_entry)
        .method("f_book_answer", &cs_book::f_book_answer)
        .method("f_input_save", &cs_book::f_input_save)
        .method("f_input_update", &cs_book::f_input_update);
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
    r.add<cs_wg>("cs_wg");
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
