// Yes/no requests: the asker stores its key in req_action and asks through the message box;
// OK runs f_req_confirm, Cancel f_req_close. Keys of activities that belong to a later part of
// the game hand over to it.
#include <array>
#include <string>
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/world.h"
#include "game/avatar/camera_mode.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/core/item_value.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/class_deepchild.h"
#include "game/dialogue/cs_gui_btns.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_sfx.h"
#include "game/dialogue/ui_bridge.h"
#include "game/items/cs_gui_inv.h"
#include "game/looks/cs_clothes.h"
#include "game/minigames/cs_100m.h"
#include "game/minigames/cs_hideseek.h"
#include "game/minigames/cs_tennis.h"
#include "game/minigames/cs_wg.h"
#include "game/town/cs_arubaito.h"
#include "game/town/cs_cafe.h"
#include "game/world/cs_cart.h"
#include "game/world/cs_mgr.h"

namespace game {

namespace {

constexpr int bed_stamina_limit = 16;  // from here on, going to bed skips a day with stamina left

// Null in gives null out, so a failed world lookup or an empty action_trigger can be passed
// straight in and the caller tests one pointer.
template <class T>
T* in_parents(engine::object* o) {
    return o ? o->get_in_parent<T>() : nullptr;
}

// Where the ride cameras look from: the avatar's head marker, else the avatar.
engine::ref<engine::object> head_of(const engine::ref<engine::object>& player) {
    // With no avatar the result is an empty reference, and the ride handlers pass that on to
    // lock_camera as it is.
    engine::object* p = player.get();
    if (!p) return {};
    // The marker may sit at any depth below the avatar. An avatar without one is used as the
    // target itself, so a live avatar always yields a target.
    if (engine::transform* head = class_deepchild::FindDeepChild(p->transform(), "obj_h_dummy"))
        return engine::ref<engine::object>(&head->owner());
    return player;
}

constexpr float slide_push = 35.0f;  // impulse along the float's forward
constexpr float slide_drag = 0.05f;
constexpr float slide_angular_drag = 0.025f;

// Sends the float with the avatar on it down the water slide.
void launch(engine::object& flt, engine::object& seat) {
    // Once detached, the float no longer follows its old parent's transform and the physics body
    // alone moves it. The avatar stays attached through the seat.
    flt.set_parent(nullptr);
    if (auto* body = flt.get<engine::rigidbody>()) {
        // A kinematic body ignores forces, so this has to be cleared before the impulse is added
        // below.
        body->is_kinematic = false;
        // Continuous detection keeps a fast float from passing through thin slide walls between
        // two physics steps.
        body->collision_detection = engine::collision_detection_mode::continuous_dynamic;
        body->interpolation = engine::rigidbody_interpolation::interpolate;
        body->drag = slide_drag;
        body->angular_drag = slide_angular_drag;
        // In impulse mode the change of speed is the push divided by the body's mass: 35 on a mass
        // of 5 would give 7 units per second. It acts once, and gravity and the slide do the rest.
        body->add_force(flt.transform().forward() * slide_push, engine::force_mode::impulse);
    }
    if (engine::object* splash = flt.find_child("ps_splash"))
        if (auto* src = splash->get<engine::audio_source>()) src->play();
    // The seat's own sphere stops colliding for the ride. Nothing in this function turns it back
    // on.
    if (auto* sphere = seat.get<engine::sphere_collider>()) sphere->set_enabled(false);
}

// One request key and what OK does for it. The handlers are lambdas without captures, which is
// what lets them be stored as plain function pointers; all they need comes through the manager or
// its static members.
struct request_row {
    std::string_view key;
    void (*confirm)(cs_main&);
};

// f_req_confirm leaves the panel and gui_state alone when it finds a row, so a handler that
// returns to free play has to do both itself, and this is the shared way.
void hide_panel_to_free_play(cs_main& m) {
    engine::set_active(m.gui_req, false);
    cs_main::gui_state = "none";
}

// Only deactivates the spot. The date_spot reference stays set, unlike on Cancel, where
// f_req_close resets it.
void hide_spot() { engine::set_active(cs_main::date_spot, false); }

// Searched from the top by key, so the order of rows does not matter as long as keys stay
// distinct. The size must match the number of rows: a spare element would have an empty key and a
// null handler, and an empty req_action would then call it.
const std::array<request_row, 21> request_table{{
    {"quitreq",
     [](cs_main&) {
         // The camera is released from any lock before the scene is left. The state "disable" then
         // keeps on_update from reading the keys during the trip.
         lock_camera(camera_mode::free, {});
         cs_loader::flag_title = 2;
         cs_main::gui_state = "disable";
         cs_loader::f_travel("scene_start");
     }},
    {"savedelreq",
     [](cs_main& m) {
         engine::set_active(m.gui_req, false);
         // No slot is passed here: f_savedel_req stored it in slot_active before the question was
         // asked.
         if (auto* save = m.owner().get<cs_save>()) save->f_save_delete();
     }},
    {"fwstopreq",
     [](cs_main& m) {
         hide_panel_to_free_play(m);
         if (auto* body = component_on<cs_body>(m.obj_player)) body->f_fw_end();
         // The avatar's side ends in any case; the companion's side only when one is with the
         // player.
         if (girlfriend_present(m))
             if (auto* chara = component_on<cs_chara>(m.obj_chara)) chara->f_fw_end();
     }},
    {"cafestopreq",
     [](cs_main& m) {
         hide_panel_to_free_play(m);
         // The cafe is reached through a trigger looked up by name, not through action_trigger as
         // in arubaito1req, so stopping does not depend on what the avatar stands next to.
         if (auto* cafe = in_parents<cs_cafe>(engine::world::current().find("trigger_arubaito")))
             cafe->f_event_end();
     }},
    {"wgreq",
     [](cs_main& m) {
         hide_panel_to_free_play(m);
         if (auto* inv = component_on<cs_gui_inv>(m.gui_inv)) inv->f_inv_delete("90102");
         if (auto* wg = component_on<cs_wg>(cs_main::action_trigger)) wg->f_wg_start();
     }},
    {"tennisreq",
     [](cs_main& m) {
         hide_panel_to_free_play(m);
         if (engine::object* vr = m.gui_vr.get()) {
             ui::set_text(vr->find_child("gui_tennis/gui_img/gui_name/gui_text"),
                          cs_main::player.pname);
             const int gf = cs_main::player.gfref;
             // Only the array bounds are checked, so slot 0 passes and shows that slot's name.
             // Outside the bounds the second label keeps its old text.
             if (gf >= 0 && gf < static_cast<int>(cs_main::girls.size()))
                 ui::set_text(vr->find_child("gui_tennis/gui_img1/gui_name/gui_text"),
                              cs_main::girls[static_cast<std::size_t>(gf)].name);
         }
         if (auto* tennis = component_on<cs_tennis>("obj_tennis_net")) tennis->f_event_start();
     }},
    {"mgrreq",
     [](cs_main& m) {
         hide_panel_to_free_play(m);
         hide_spot();
         if (auto* mgr = component_on<cs_mgr>("mgr_rot")) mgr->f_activate();
     }},
    {"rcreq",
     [](cs_main& m) {
         hide_panel_to_free_play(m);
         // Passes the spot's stamina on with its sign turned, so a spot with stamina 3 results in
         // f_stamina_effect(-3). A spot without a cs_action costs nothing.
         m.f_date_prepare();
         hide_spot();
         engine::object* seat = cs_main::bench_spot.get();
         // The cart component sits two levels above the seat. Either level may be missing, and the
         // result is then null.
         engine::object* grand = seat && seat->parent() ? seat->parent()->parent() : nullptr;
         if (auto* cart = engine::component_on<cs_cart>(grand)) cart->f_rc_start();
         lock_camera(camera_mode::cart_ride, head_of(m.obj_player));
     }},
    {"wslidereq",
     [](cs_main& m) {
         hide_panel_to_free_play(m);
         m.f_date_prepare();
         hide_spot();
         engine::object* seat = cs_main::bench_spot.get();
         engine::object* flt = seat ? seat->parent() : nullptr;
         // The seat must hang directly under one of the two swim rings; a seat under anything else
         // is not launched.
         if (flt && (flt->name == "pf_swimring2" || flt->name == "pf_swimring"))
             launch(*flt, *seat);
         lock_camera(camera_mode::water_slide, head_of(m.obj_player));
     }},
    {"datereq",
     [](cs_main& m) {
         auto* box = component_on<cs_message>(cs_message::obj_ref);
         // A pillow in the hand counts as the partner and needs no walking. A companion in the
         // scene is first sent to the spot, and only then does the date begin.
         if (m.f_check_pillow() == 1) {
             if (box) box->f_date_begin();
         } else if (girlfriend_present(m)) {
             cs_chara::behavior = "walktospot";
             if (box) box->f_date_begin();
         }
     }},
    {"datereqfw",
     [](cs_main& m) {
         // The pillow partner has no body to look for, so gfref alone is enough. Any other partner
         // must also exist in the scene as obj_chara.
         if (cs_main::player.gfref == pillow_partner ||
             (cs_main::player.gfref != no_partner && engine::world::current().find("obj_chara")))
             if (auto* box = component_on<cs_message>(cs_message::obj_ref)) box->f_date_fw();
         (void)m;
     }},
    {"hsreq",
     [](cs_main& m) {
         // Holding the pillow or having the companion present are the two ways to play. With
         // neither, the handler returns before the panel is hidden and before the game starts.
         if (m.f_check_pillow() == 1) {
             m.f_item_drop_pre(0);
             engine::set_active(m.gui_req, false);
         } else if (girlfriend_present(m)) {
             engine::set_active(m.gui_req, false);
         } else {
             return;
         }
         if (auto* hs = component_on<cs_hideseek>(cs_main::action_trigger)) hs->f_event_start();
     }},
    {"100mreq",
     [](cs_main& m) {
         engine::set_active(m.gui_req, false);
         if (auto* race = component_on<cs_100m>(cs_main::action_trigger)) race->f_event_start();
     }},
    {"pianoreq",
     [](cs_main& m) {
         engine::set_active(m.gui_req, false);
         m.f_book_open("book_piano");
     }},
    {"kanjireq",
     [](cs_main& m) {
         // Weekdays 1 and 4 open the maths book and the other days the test book, so 4 gives
         // book_math and 5 gives book_test.
         const int w = cs_main::f_check_weekday();
         engine::set_active(m.gui_req, false);
         m.f_book_open(w == 1 || w == 4 ? "book_math" : "book_test");
     }},
    {"drawreq",
     [](cs_main& m) {
         engine::set_active(m.gui_req, false);
         m.f_gui_simple();
         // Written after f_gui_simple so that "crayon" is the state that stands, whatever that
         // call leaves behind.
         cs_main::gui_state = "crayon";
         cs_sfx::f_gui_sfx("sfx_paper");
         lock_camera(camera_mode::close_up, m.obj_player);
         if (auto* c = component_on<cs_clothes>(m.obj_player)) c->f_change_hold("90004");
         if (auto* btns = component_on<cs_gui_btns>(m.gui_btns)) btns->f_activate("crayon");
     }},
    {"eatreq",
     [](cs_main& m) {
         engine::object* seat = cs_main::bench_spot.get();
         // The avatar may have moved since f_req_table asked, so the seat is checked again: only
         // the two table seats allow a meal.
         if (!seat || (seat->name != "trigger_table" && seat->name != "trigger_2table")) return;
         // An avatar already seated must not be sat down a second time.
         if (cs_body::sit_state == posture::standing)
             if (auto* body = component_on<cs_body>(m.obj_player)) body->f_bench_down();
         engine::set_active(m.gui_req, false);
         m.f_close_all();
         // Has to follow f_close_all, so that closing the other panels cannot replace the "eat"
         // state.
         cs_main::gui_state = "eat";
     }},
    {"bedreq",
     [](cs_main& m) {
         cs_loader::load_kind = "day";
         engine::set_active(m.gui_req, false);
         cs_main::gui_state = "disable";
     }},
    {"skipreq",
     [](cs_main& m) {
         cs_loader::load_kind = "day";
         engine::set_active(m.gui_req, false);
         cs_main::gui_state = "disable";
         // The price of skipping a day with stamina left; bedreq is otherwise the same and has no
         // such cost.
         cs_main::f_intimacy_effect(-10.0f);
     }},
    {"arubaitoreq",
     [](cs_main& m) {
         hide_panel_to_free_play(m);
         if (auto* job = component_on<cs_arubaito>(cs_main::action_trigger)) job->f_event_start();
     }},
    {"arubaito1req",
     [](cs_main& m) {
         hide_panel_to_free_play(m);
         if (auto* cafe = in_parents<cs_cafe>(cs_main::action_trigger.get())) cafe->f_event_start();
     }},
}};

}  // namespace

// Looks up req_action in the table and runs its handler. A handler must not store a follow-up
// request in req_action, because the key is set to "none" after it returns.
void cs_main::f_req_confirm() {
    bool known = false;
    for (const request_row& row : request_table) {
        if (row.key != req_action) continue;
        known = true;
        row.confirm(*this);
        break;
    }
    if (!known) {
        // A notice, or a key nobody asked for: only the panel goes.
        engine::set_active(gui_pocky, false);
        engine::set_active(gui_req, false);
        // Only the request's own state is released. If something else has taken over gui_state
        // meanwhile, it is kept.
        if (gui_state == "request") gui_state = "none";
    }
    req_action = "none";
}

// Cancel runs no handler and is the same for all keys. It also forgets date_spot, so a later
// f_date_prepare finds no spot and charges nothing.
void cs_main::f_req_close() {
    engine::set_active(gui_pocky, false);
    engine::set_active(gui_req, false);
    req_action = "none";
    date_spot.reset();
    if (gui_state == "request") gui_state = "none";
}

// Stamina 15 asks "bedreq", while 16 already asks "skipreq", whose OK costs intimacy. The key is
// stored first because f_req_confirm reads it from req_action, not from the message box.
void cs_main::f_day_req() {
    req_action = player.stamina < bed_stamina_limit ? "bedreq" : "skipreq";
    cs_message::f_gui_req(req_action, 2);
}

void cs_main::f_savedel_req(int slot) {
    // Has to be set before the question, since the key carries no slot number and f_save_delete
    // takes none.
    if (auto* save = owner().get<cs_save>()) save->slot_active = slot;
    req_action = "savedelreq";
    cs_message::f_gui_req("savedelreq", 2);
}

void cs_main::f_req_table() {
    const std::string& plate = storage.racks[2].items[0];
    // "0" marks an empty place and is not an item id, so it is kept away from the category lookup.
    // It then differs from "330" and ends in "cantdo".
    const std::string category = plate == "0" ? "0" : std::string(item_value::category(plate));
    // Tested before the plate, so a player with full hands and an empty table is told about the
    // hands.
    if (player.equip[hand_slot] != "0") {
        cs_message::f_gui_message("handsfull");
        return;
    }
    if (category != "330") {
        cs_message::f_gui_message("cantdo");
        return;
    }
    req_action = "eatreq";
    cs_message::f_gui_req("eatreq", 2);
}

}  // namespace game
