// The interface state's one exit (the close step), the panel reset, the title view and the
// books. Every panel, event and minigame leaves through f_close_all.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/image_effects.h"
#include "engine/scene/world.h"
#include "game/avatar/camera_mode.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_behavior.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_gui_title.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_phone.h"
#include "game/dialogue/cs_ref.h"
#include "game/dialogue/cs_sfx.h"
#include "game/interaction/cs_action.h"
#include "game/items/cs_gui_inv.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/minigames/cs_100m.h"
#include "game/minigames/cs_book.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/minigames/cs_gui_ufo.h"
#include "game/minigames/cs_hideseek.h"
#include "game/minigames/cs_tennis.h"
#include "game/minigames/cs_ufo.h"
#include "game/minigames/cs_wg.h"
#include "game/town/cs_npc.h"
#include "game/world/cs_door.h"
#include "game/world/cs_weather.h"

namespace game {

namespace {

// Reads the static gui_state afresh on each call, so a test sees whatever f_restore_all has left
// there and not the state at the moment the close began.
bool is(std::string_view state) { return cs_main::gui_state == state; }

// The state that was open, and the rule that leaves it. Rows are tried in order; the first
// whose test holds runs.
struct close_row {
    // Plain function pointers, which is why the lambdas in the table capture nothing and take the
    // manager as an argument. The tests have no effects of their own, since many may run before
    // one holds.
    bool (*test)(cs_main&);
    void (*exit)(cs_main&);
};

// A girlfriend companion is present: a partner who is neither nobody nor the pillow, and her
// object in the scene.
void travel(const char* scene) {
    // The state is written after f_travel, so "disable" stands whatever f_travel sets. f_close_all
    // returns straight after a row, so its closing "none" cannot overwrite it.
    cs_loader::f_travel(scene);
    cs_main::gui_state = "disable";
}

// Shared ending for something given up halfway, at the cost of a -1 intimacy effect. The state is
// cleared before the message goes out, so a state set by the message call would stand.
void break_off(const char* line) {
    cs_main::gui_state = "none";
    cs_message::f_gui_message(line);
    cs_main::f_intimacy_effect(-1.0f);
}

// f_restore_all hides gui_vr only when vr is not above vr_none, so a row that leaves a running
// event has to hide the panel itself.
void leave_event(cs_main& m, const char* line) {
    engine::set_active(m.gui_vr, false);
    break_off(line);
}

// A running event whose scene object is gone ends anyway, so the game never sticks in "nogui".
void end_orphaned_event(cs_main& m, const char* object) {
    // The warning comes first because it prints vr, which the next line clears. With vr left set,
    // f_restore_all would keep calling f_vr_activate on later closes.
    engine::log::warn("closing event ", cs_main::vr, " without its object '", object, "'");
    cs_main::vr = vr_none;
    engine::set_active(m.gui_vr, false);
    cs_main::gui_state = "none";
}

void put_hand_item_away(cs_main& m) {
    // A reference into player.equip, so writing "0" empties the slot itself. That happens only
    // when f_find_empty returns something other than -1; with -1 the item stays in the hand, and
    // the state still goes to "none".
    std::string& hand = cs_main::player.equip[hand_slot];
    auto* inv = component_on<cs_gui_inv>(m.gui_inv);
    if (inv && inv->f_find_empty(hand) != -1) {
        hand = "0";
        if (auto* clothes = component_on<cs_clothes>(m.obj_player)) clothes->f_change_hold("0");
    }
    cs_main::gui_state = "none";
}

// Sets no state here: whatever f_penalty leaves in gui_state is what the close ends with.
void start_penalty() {
    if (auto* npc = component_on<cs_npc>(cs_main::chase_agent)) npc->f_penalty();
}

// Order matters where tests overlap. The "nogui" rows run from a specific event, through a chase,
// to the plain case; with the plain row first, no event or chase would ever be ended. The size
// must equal the number of rows: a larger one would leave null pointers at the end, and
// f_close_all would call them.
const std::array<close_row, 33> close_table{{
    {[](cs_main&) { return is("final"); },
     [](cs_main&) {
         // Written before f_travel, so the day is already in place when the next scene comes up.
         cs_main::player.daycount = 8;
         travel("scene_jinja");
     }},
    {[](cs_main&) { return is("exit"); },
     [](cs_main&) {
         cs_main::player.daycount = 0;
         travel("scene_start");
     }},
    {[](cs_main&) { return is("rent"); }, [](cs_main& m) { m.f_rent_close(); }},
    {[](cs_main&) { return is("settings") || is("load"); },
     [](cs_main& m) {
         // f_restore_all has just shown gui_tl and gui_toolbar and hidden gui_title, so these
         // three calls turn its result round. The state is set before f_title_menu, which lets a
         // state chosen there stand.
         engine::set_active(m.gui_tl, false);
         engine::set_active(m.gui_toolbar, false);
         engine::set_active(m.gui_title, true);
         cs_main::gui_state = "disable";
         if (auto* title = component_on<cs_gui_title>(m.gui_title)) title->f_title_menu();
     }},
    {[](cs_main&) { return is("achievements"); },
     [](cs_main& m) {
         // The same way back to the title as from the settings, except that f_achievements_close
         // takes the place of f_title_menu.
         engine::set_active(m.gui_details, false);
         engine::set_active(m.gui_tl, false);
         engine::set_active(m.gui_toolbar, false);
         engine::set_active(m.gui_title, true);
         cs_main::gui_state = "disable";
         if (auto* title = component_on<cs_gui_title>(m.gui_title)) title->f_achievements_close();
     }},
    {[](cs_main&) { return is("gui_btns") && cs_body::sit_state == posture::riding; },
     [](cs_main& m) {
         // Applies only while riding; "gui_btns" in another posture matches no row and ends at the
         // default "none". The state is cleared first, so f_sit runs with no panel state open.
         cs_main::gui_state = "none";
         if (auto* body = component_on<cs_body>(m.obj_player)) body->f_sit();
     }},
    {[](cs_main&) { return is("hair_player"); },
     [](cs_main& m) {
         // The body is rebuilt before the clothes are updated, so the clothes go onto the new
         // body.
         if (auto* c = component_on<cs_customize>(m.obj_player)) c->f_body_rebuild();
         if (auto* c = component_on<cs_clothes>(m.obj_player)) c->f_clothes_update();
         if (cs_camera* cam = main_camera()) cam->f_default_height();
         cs_main::gui_state = "none";
     }},
    {[](cs_main&) { return is("hair_chara"); },
     [](cs_main& m) {
         // Guards only the calls on the companion's own components. The camera height, the
         // behaviour and the state are put right below even if she has gone meanwhile.
         if (girlfriend_present(m)) {
             if (auto* c = component_on<cs_customize>(m.obj_chara)) c->f_body_rebuild();
             if (auto* c = component_on<cs_clothes>(m.obj_chara)) c->f_clothes_update();
         }
         if (cs_camera* cam = main_camera()) cam->f_default_height();
         // Only "wait" is turned back into "follow"; a companion doing something else keeps on
         // doing it.
         if (cs_chara::behavior == "wait") cs_chara::behavior = "follow";
         cs_main::gui_state = "none";
     }},
    {[](cs_main&) { return is("phone_zoom") || is("phone_selfie"); },
     [](cs_main& m) {
         if (auto* phone = component_on<cs_phone>(m.gui_phone)) phone->f_pcamera_disable();
         if (cs_camera* cam = main_camera()) cam->f_player_unhide();
         cs_main::gui_state = "none";
     }},
    {[](cs_main&) { return is("book_recipes") || is("book_ema"); }, put_hand_item_away},
    {[](cs_main&) { return is("ufo"); },
     [](cs_main& m) {
         // Follows the panel to its ufo_spot and on to the cs_ufo there. Only crane_state 0 is
         // moved to 4; with another value, or a missing link in the chain, the crane is left as it
         // is and the state alone is cleared.
         if (auto* panel = component_on<cs_gui_ufo>(m.gui_ufo))
             if (auto* ufo = component_on<cs_ufo>(panel->ufo_spot))
                 if (ufo->crane_state == 0) ufo->crane_state = 4;
         cs_main::gui_state = "none";
     }},
    {[](cs_main&) { return is("piano"); },
     [](cs_main& m) {
         // f_restore_all has already hidden the piano, so it is shown again while the dots are
         // cleared and then hidden for good.
         engine::set_active(m.gui_piano, true);
         m.f_dots_clear();
         engine::set_active(m.gui_piano, false);
         break_off("scorebreak");
         cs_main::f_skill_effect("arts", -1.0f);
         cs_sfx::f_resume_bgm();
     }},
    {[](cs_main&) { return is("pianotest"); },
     [](cs_main&) {
         // f_close_all stops the music before it tries the rows, so a row that wants it to go on
         // has to resume it itself.
         cs_sfx::f_resume_bgm();
         cs_main::gui_state = "none";
     }},
    {[](cs_main&) { return is("stats_pillow"); },
     [](cs_main& m) {
         if (cs_camera* cam = main_camera()) cam->f_player_unhide();
         m.world().destroy(m.world().find("pf_pillow"));
         cs_main::gui_state = "none";
     }},
    {[](cs_main&) { return is("stats_player"); },
     [](cs_main&) {
         if (cs_camera* cam = main_camera()) cam->f_default_height();
         cs_main::gui_state = "none";
     }},
    {[](cs_main&) { return is("kiss"); },
     [](cs_main& m) {
         // Hidden by f_restore_all a moment ago, the panel is switched on just for the clear.
         engine::set_active(m.gui_kiss, true);
         if (auto* kiss = component_on<cs_gui_kiss>(m.gui_kiss)) kiss->f_kiss_clear();
         engine::set_active(m.gui_kiss, false);
         cs_main::gui_state = "none";
         // Read after f_kiss_clear, so the value that call leaves is the one that counts. With 3
         // the kiss ends quietly; other values bring the message and the loss of intimacy.
         if (cs_gui_kiss::kiss_mode != 3) break_off("kissbreak");
     }},
    {[](cs_main&) { return is("date"); },
     [](cs_main& m) {
         // Shown for f_date_clear and hidden again before break_off, so the hiding cannot undo
         // anything the message call puts on this panel.
         engine::set_active(m.gui_mess, true);
         if (auto* box = component_on<cs_message>(m.gui_mess)) box->f_date_clear();
         engine::set_active(m.gui_mess, false);
         break_off("datebreak");
     }},
    {[](cs_main&) { return is("nogui") && cs_main::vr == vr_water_gun; },
     [](cs_main& m) {
         // With the trigger present, f_defeat alone decides vr, panel and state; the fallback
         // settles all three when there is no cs_wg to ask.
         if (auto* wg = component_on<cs_wg>("trigger_wg"))
             wg->f_defeat();
         else
             end_orphaned_event(m, "trigger_wg");
     }},
    {[](cs_main&) { return is("nogui") && cs_main::vr == vr_tennis; },
     [](cs_main& m) {
         if (auto* tennis = component_on<cs_tennis>("obj_tennis_net")) tennis->f_clear();
         leave_event(m, "scorebreak");
     }},
    {[](cs_main&) { return is("nogui") && cs_main::vr == vr_hide_and_seek; },
     [](cs_main& m) {
         if (auto* hs = component_on<cs_hideseek>("trigger_hs")) {
             // The state is left to f_hideseek_fail. gui_vr is hidden after it, so the panel ends
             // up off whatever that call does with it.
             hs->f_hideseek_fail();
             engine::set_active(m.gui_vr, false);
         } else {
             end_orphaned_event(m, "trigger_hs");
         }
     }},
    {[](cs_main&) { return is("nogui") && cs_main::vr == vr_leaf_job; },
     [](cs_main& m) {
         // Simply dropped, without a message or a loss of intimacy, unlike the tennis event.
         cs_main::vr = vr_none;
         engine::set_active(m.gui_vr, false);
         cs_main::gui_state = "none";
     }},
    {[](cs_main&) { return is("nogui") && static_cast<bool>(cs_main::chase_agent); },
     [](cs_main&) { start_penalty(); }},
    {[](cs_main&) { return is("nogui"); }, [](cs_main&) { cs_main::gui_state = "none"; }},
    {[](cs_main&) { return is("book_test") || is("book_test1"); },
     [](cs_main& m) {
         m.f_triggers_activate();
         cs_main::gui_state = "none";
     }},
    {[](cs_main&) { return is("arrest") && static_cast<bool>(cs_main::chase_agent); },
     [](cs_main&) { start_penalty(); }},
    {[](cs_main&) { return is("eat"); },
     [](cs_main& m) {
         // Checked before f_dinner_end, while the behaviour still tells whether she was at the
         // table. Dining alone, or with a companion who is not eating, costs nothing.
         if (girlfriend_present(m) && cs_chara::behavior == "eat") {
             cs_message::f_gui_message("dinnerbreak");
             cs_main::f_intimacy_effect(-1.0f);
         }
         cs_main::gui_state = "none";
         m.f_dinner_end();
     }},
    {[](cs_main&) { return is("wardrobe") && static_cast<bool>(cs_main::interact_spot); },
     [](cs_main& m) {
         // The door is looked for on the parent of interact_spot, not on the spot itself. States 1
         // and 2 go to 3 with the door sound; in another state the door is left alone and silent.
         if (auto* body = component_on<cs_body>(m.obj_player)) body->f_hand();
         engine::object* parent = cs_main::interact_spot->parent();
         if (auto* door = engine::component_on<cs_door>(parent))
             if (door->door_state == 1 || door->door_state == 2) {
                 door->door_state = 3;
                 cs_sfx::f_gui_sfx("sfx_door");
             }
         cs_main::gui_state = "none";
     }},
    {[](cs_main&) { return is("100m") && static_cast<bool>(cs_main::date_spot); },
     [](cs_main& m) {
         // date_spot was tested after f_restore_all, so it is still set here. The state is cleared
         // before f_vr_disable runs.
         if (auto* race = component_on<cs_100m>(cs_main::date_spot)) race->f_clear();
         cs_main::gui_state = "none";
         m.f_vr_disable();
     }},
    {[](cs_main&) { return is("crayon"); }, [](cs_main&) { cs_main::gui_state = "none"; }},
    {[](cs_main&) {
         return (is("npcgirl") || is("dateinvite")) && static_cast<bool>(cs_main::interact_spot);
     },
     [](cs_main&) {
         // The spot's cs_action names the object it belongs to, and the cs_npc is looked up on
         // that. If a link is missing, the spot is still released and the state cleared.
         auto* spot = component_on<cs_action>(cs_main::interact_spot);
         auto* npc = spot ? component_on<cs_npc>(spot->parent_obj) : nullptr;
         if (npc) {
             const cs_ref* marker = npc->owner().get<cs_ref>();
             // The ref_id > 0 test is needed because two unset ids would match: 0 equals a gfref
             // of 0, and a passer-by would be taken for the girlfriend. With both at 3,
             // f_npc_chara runs; with 3 and 5, f_npc_restore.
             if (marker && marker->ref_id > 0 && marker->ref_id == cs_main::player.gfref)
                 npc->f_npc_chara();
             else
                 npc->f_npc_restore();
         }
         cs_main::interact_spot.reset();
         cs_main::gui_state = "none";
     }},
    {[](cs_main&) { return is("book_survey") && static_cast<bool>(cs_main::bench_spot); },
     [](cs_main&) {
         engine::object* seat = cs_main::bench_spot.get();
         // Puts the survey book back on view at the bench. The icon is shown only together with
         // the book, so a seat without one stays unmarked.
         if (engine::object* book = seat->find_child("obj_book")) {
             book->set_active(true);
             if (engine::object* ico = seat->find_child("obj_ico")) ico->set_active(true);
         }
         cs_main::gui_state = "none";
     }},
    {[](cs_main&) { return is("sell") && cs_main::sell_array[0] != "0"; },
     [](cs_main& m) {
         auto* inv = component_on<cs_gui_inv>(m.gui_inv);
         // The offered item leaves sell_array only when f_find_empty does not return -1, so with
         // no room in the inventory it stays in the array and is not lost. A "0" already there
         // never reaches this row.
         if (inv && inv->f_find_empty(cs_main::sell_array[0]) != -1) cs_main::sell_array[0] = "0";
         cs_main::interact_spot.reset();
         cs_main::gui_state = "none";
     }},
    {[](cs_main&) { return is("house"); },
     [](cs_main& m) {
         if (girlfriend_present(m))
             if (auto* b = component_on<cs_behavior>(m.obj_chara)) b->f_check_apartment();
         cs_main::interact_spot.reset();
         cs_main::gui_state = "none";
     }},
}};

}  // namespace

void cs_main::f_close_all() {
    // Runs before the rows so that they start from one known layout. Rows that need a panel switch
    // it on again, and what they hide or show is not overwritten afterwards.
    f_restore_all();
    cs_sfx::f_bgm_stop();
    // Done for every close and not just for the "ufo" state, so she goes back to following even if
    // another state was open.
    if (cs_chara::behavior == "ufo") cs_chara::behavior = "follow";
    for (const close_row& row : close_table) {
        if (!row.test(*this)) continue;
        row.exit(*this);
        return;
    }
    // Reached by states without a row, such as "shop" or "title", and by those whose extra
    // condition failed, such as "wardrobe" with no interact_spot.
    gui_state = "none";
}

void cs_main::f_restore_all() {
    // This is the pivot f_details creates, with the item beneath it. The reference is reset at
    // once so that a second restore finds nothing to destroy.
    if (action_details) {
        world().destroy(action_details);
        action_details.reset();
    }
    // May be null, so the camera branches below write the static camera_lock directly when there
    // is no camera to ask.
    cs_camera* cam = main_camera();
    if (cs_camera::camera_lock == camera_mode::zoom_spot || gui_state == "zoom") {
        if (cam) cam->f_zoom_disable();
        if (auto* phone = component_on<cs_phone>(gui_phone)) phone->f_pcamera_disable();
        if (cam)
            cam->f_camera_lock(camera_mode::free, {});
        else
            cs_camera::camera_lock = camera_mode::free;
    } else if (cs_camera::camera_lock != camera_mode::free &&
               !camera_mode::kept_on_close(cs_camera::camera_lock)) {
        // A room's camera zone, the water slide and a ride keep their view.
        if (cam)
            cam->f_camera_lock(camera_mode::free, cam->camera_target);
        else
            cs_camera::camera_lock = camera_mode::free;
    }
    // Held items are restored on active bodies only. f_title_enable counts on this: it switches
    // both bodies off before it calls here.
    if (engine::object* p = obj_player.get(); p && p->active_in_hierarchy()) {
        if (posture::hands_free(cs_body::sit_state))
            if (auto* c = p->get<cs_clothes>()) c->f_restore_hold();
    }
    if (girlfriend_present(*this) && obj_chara->active_in_hierarchy() &&
        cs_chara::sit_state == posture::standing)
        if (auto* c = obj_chara->get<cs_clothes>()) c->f_restore_hold();
    if (auto* inv = component_on<cs_gui_inv>(gui_inv)) inv->f_inv_disappear();
    // gui_tl, gui_tr, gui_money, gui_toolbar and gui_vr are missing from this list because they
    // get their own settings below. gui_title is in it, so a caller that wants the title must show
    // it after this call.
    for (const engine::ref<engine::object>* panel :
         {&gui_inv, &gui_infobox, &gui_phone, &gui_mess, &gui_skillreq, &gui_req, &gui_announce,
          &gui_game_end, &gui_pocky, &gui_map, &gui_piano, &gui_stats, &gui_kiss, &gui_ufo,
          &gui_details, &gui_btns, &gui_book, &gui_title})
        engine::set_active(*panel, false);
    engine::set_active(gui_tl, true);
    engine::set_active(gui_tr, false);
    engine::set_active(gui_money, false);
    engine::set_active(gui_toolbar, true);
    if (vr > vr_none)
        f_vr_activate();
    else
        engine::set_active(gui_vr, false);
    f_hold_update();
    if (cam) {
        cam->blur = false;
        cam->grayscale = false;
        // The game-over screen switched the effect itself on; the flag alone left the next
        // game grey.
        if (auto* grey = cam->owner().get<engine::grayscale_effect>()) grey->set_enabled(false);
    }
}

// Resets panels, camera and held items through the manager but leaves the close table alone, so no
// exit rule runs. Without a manager it does nothing.
void cs_main::f_gui_restore() {
    if (cs_main* m = manager()) m->f_restore_all();
}

void cs_main::f_gui_simple() { engine::set_active(gui_toolbar, false); }

void cs_main::f_title_enable() {
    // The rain object is looked up only when some weather is on; weather 0 needs no reset.
    if (cs_weather::weather != 0) {
        engine::object* sky = world().find("sky_dome");
        engine::object* rain = sky ? sky->find_child("Rain") : nullptr;
        if (auto* w = engine::component_on<cs_weather>(rain)) w->f_weather_reset();
    }
    for (engine::object* o : {obj_player.get(), obj_chara.get()}) {
        if (!o) continue;
        if (auto* body = o->get<engine::rigidbody>()) body->reset_inertia_tensor();
        o->set_active(false);
    }
    // Has to come before the lines below: it hides gui_title and shows gui_tl and gui_toolbar, the
    // opposite of what the title needs.
    f_restore_all();
    gui_state = "title";
    engine::set_active(gui_tl, false);
    engine::set_active(gui_toolbar, false);
    engine::set_active(gui_title, true);
    if (auto* title = component_on<cs_gui_title>(gui_title)) title->f_title_menu();
}

void cs_main::f_title_disable() {
    if (cs_camera* cam = main_camera()) {
        // Freed before f_close_all, so the restore inside it finds no lock to release.
        cam->f_camera_lock(camera_mode::free, cam->camera_target);
        cam->tilt_shift = false;
    } else {
        cs_camera::camera_lock = camera_mode::free;
    }
    // Both bodies are woken before f_close_all, as its restore skips inactive ones. The state
    // "title" has no row, so the close ends at "none".
    engine::set_active(obj_player, true);
    engine::set_active(obj_chara, true);
    f_close_all();
}

void cs_main::f_book_open(std::string id) {
    cs_sfx::f_gui_sfx("sfx_paper");
    // Taken before f_restore_all, which makes the inventory disappear.
    const bool from_inventory = gui_state == "inv_player";
    f_restore_all();
    if (cs_camera* cam = main_camera()) {
        cam->f_camera_lock(camera_mode::close_up, obj_player);
        // Coming from the inventory, the camera takes its target height at once.
        if (from_inventory) cam->current_height = cam->target_height;
    } else {
        cs_camera::camera_lock = camera_mode::close_up;
    }
    // The id becomes the state, and so picks the exit rule later: "book_ema" closes through
    // put_hand_item_away, while "book_math" has no row and ends at the default.
    gui_state = id;
    // f_restore_all hid gui_book, so it is shown again before its contents are built. Ids not
    // named below get the general build followed by the index.
    engine::set_active(gui_book, true);
    auto* book = component_on<cs_book>(gui_book);
    if (!book) return;
    if (id == "book_survey")
        book->f_book_survey();
    else if (id == "book_ema")
        book->f_book_ema();
    else if (id == "book_math")
        book->f_book_math();
    else {
        book->f_book_build();
        book->f_book_index();
    }
}

void cs_main::f_dots_clear() {
    // Works by tag, so it takes every dot the world finds and keeps no list of them.
    for (engine::object* dot : world().find_all_with_tag("tag_dot")) world().destroy(dot);
}

}  // namespace game
