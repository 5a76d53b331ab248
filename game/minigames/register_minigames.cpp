/*
 * Builds the minigames' share of the type registry. Each add ties a content name to a component
 * class, and the chained field and method calls tie names to that class's members through member
 * pointers. register_types calls register_minigames, which hands the phone game, the drawing and
 * the image loading to register_screen_games along the way. The strings are the side that content
 * files see: a C++ member can be renamed freely while its string stays, but changing a string cuts
 * the link to content that uses it.
 */
#include "game/registry.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_fields.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"
#include "game/minigames/cs_100m.h"
#include "game/minigames/cs_book.h"
#include "game/minigames/cs_crayon.h"
#include "game/minigames/cs_flappy_char.h"
#include "game/minigames/cs_flappy_game.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/minigames/cs_gui_ufo.h"
#include "game/minigames/cs_hideseek.h"
#include "game/minigames/cs_img_load.h"
#include "game/minigames/cs_kiss_dot.h"
#include "game/minigames/cs_petals.h"
#include "game/minigames/cs_piano.h"
#include "game/minigames/cs_teleport.h"
#include "game/minigames/cs_tennis.h"
#include "game/minigames/cs_ufo.h"
#include "game/minigames/cs_ufo_assign.h"
#include "game/minigames/cs_ufo_stop.h"
#include "game/minigames/cs_wg.h"
#include "game/minigames/cs_wgun_ball.h"

namespace game {

namespace {
// Local to this source file, so these types reach the registry only through the call in
// register_minigames.
void register_screen_games(engine::type_registry& r) {
    r.add<cs_flappy_game>("cs_flappy_game")
        .field("scroll_speed", &cs_flappy_game::scroll_speed)
        .field("phone", &cs_flappy_game::phone)
        .field("game_over", &cs_flappy_game::game_over)
        .field("text_score", &cs_flappy_game::text_score)
        .field("character", &cs_flappy_game::character)
        .field("ground1", &cs_flappy_game::ground1)
        .field("ground2", &cs_flappy_game::ground2)
        .field("clouds1", &cs_flappy_game::clouds1)
        .field("clouds2", &cs_flappy_game::clouds2)
        .field("col_row1", &cs_flappy_game::col_row1)
        .field("col_row2", &cs_flappy_game::col_row2)
        .method("f_game_action", &cs_flappy_game::f_game_action);
    // A field and its string must be kept in step by hand: a pointer to the wrong member still
    // compiles as long as it belongs to the same class.
    r.add<cs_flappy_char>("cs_flappy_char")
        .field("pf_game", &cs_flappy_char::pf_game)
        .field("gravity", &cs_flappy_char::gravity)
        .method("f_action", &cs_flappy_char::f_action);
    // Each of the three samples has a partner ending in _col; a new sample needs both entries.
    r.add<cs_crayon>("cs_crayon")
        .field("gui_draw", &cs_crayon::gui_draw)
        .field("spr_sample1", &cs_crayon::spr_sample1)
        .field("spr_sample2", &cs_crayon::spr_sample2)
        .field("spr_sample3", &cs_crayon::spr_sample3)
        .field("spr_sample1_col", &cs_crayon::spr_sample1_col)
        .field("spr_sample2_col", &cs_crayon::spr_sample2_col)
        .field("spr_sample3_col", &cs_crayon::spr_sample3_col)
        .method("f_crayon", &cs_crayon::f_crayon)
        .method("f_save", &cs_crayon::f_save);
    // Has methods but no fields, so content can call it by name but has nothing to set on it here.
    r.add<cs_img_load>("cs_img_load")
        .method("f_load", &cs_img_load::f_load)
        .method("f_delete", &cs_img_load::f_delete);
}
}  // namespace

// The content names of the minigames.
void register_minigames(engine::type_registry& r) {
    // The first fields are the book's parts, followed by its data and sprites; the methods are the
    // entry points that content can name.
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
    // Each button has a method of its own, and a miss has a separate one, so content picks the
    // outcome by the method name it uses.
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
    // The panel's side of the crane game: its buttons and spot are set from content, while the
    // machine itself is the separate cs_ufo below.
    r.add<cs_gui_ufo>("cs_gui_ufo")
        .field("btn_buy", &cs_gui_ufo::btn_buy)
        .field("btn_up", &cs_gui_ufo::btn_up)
        .field("btn_right", &cs_gui_ufo::btn_right)
        .field("btn_a", &cs_gui_ufo::btn_a)
        .field("ufo_spot", &cs_gui_ufo::ufo_spot)
        .method("f_buy_credits", &cs_gui_ufo::f_buy_credits)
        .method("f_btn_right", &cs_gui_ufo::f_btn_right)
        .method("f_btn_up", &cs_gui_ufo::f_btn_up)
        .method("f_btn_a", &cs_gui_ufo::f_btn_a)
        .method("f_camera_left", &cs_gui_ufo::f_camera_left)
        .method("f_camera_right", &cs_gui_ufo::f_camera_right);
    // Only the starting state, the price, the toys and the drop distance are open to content. The
    // counters, the home position, the claw angle and the caught toy are working values of a
    // running machine and stay unregistered, as do the methods that drive it.
    r.add<cs_ufo>("cs_ufo")
        .field("crane_state", &cs_ufo::crane_state)
        .field("ufo_price", &cs_ufo::ufo_price)
        .field("toy_array", &cs_ufo::toy_array)
        .field("down_dist", &cs_ufo::down_dist);
    // The volume has no other way to its machine than this reference, so one is needed for each
    // stop volume in a scene.
    r.add<cs_ufo_stop>("cs_ufo_stop").field("ufo_ref", &cs_ufo_stop::ufo_ref);
    // Needs no settings: it looks up the pick-up on the object that enters.
    r.add<cs_ufo_assign>("cs_ufo_assign");
    register_screen_games(r);
    // Both cat templates and all three portals come from content. A portal left unset counts as
    // emptied, and a template left unset means that no cat is sent when that kind is drawn.
    r.add<cs_wg>("cs_wg")
        .field("pf_cat", &cs_wg::pf_cat)
        .field("pf_cat1", &cs_wg::pf_cat1)
        .field("teleport", &cs_wg::teleport)
        .field("teleport1", &cs_wg::teleport1)
        .field("teleport2", &cs_wg::teleport2);
    // hp is also what cs_wg reads to tell a live portal from an emptied one, so a portal with hp
    // at 0 sends no cats.
    r.add<cs_teleport>("cs_teleport")
        .field("hp_max", &cs_teleport::hp_max)
        .field("hp", &cs_teleport::hp)
        .field("pf_prize", &cs_teleport::pf_prize)
        .field("ps_hit", &cs_teleport::ps_hit);
    // Nothing to set: the lifetime is a constant in the component's own source.
    r.add<cs_wgun_ball>("cs_wgun_ball");
    r.add<cs_tennis>("cs_tennis")
        .field("obj_tennis_ball", &cs_tennis::obj_tennis_ball)
        .field("trigger_tennis", &cs_tennis::trigger_tennis);
    r.add<cs_hideseek>("cs_hideseek").field("hs_text", &cs_hideseek::hs_text);
    // Registered by name alone, so content can attach it but can neither set a field nor name a
    // method through this table.
    r.add<cs_100m>("cs_100m");
    // Names belong to the type they are chained on: pf_kiss_dot here and under cs_gui_kiss are two
    // separate fields.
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
