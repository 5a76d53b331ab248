// The heads-up buttons and keys that open and leave the interface states: run and zoom, sit,
// the phone, the status and inventory pages, the back button, and the top-right set shown
// while a girl talks. Pages that need a framing ask the camera for a lock; the camera answers
// with f_inv_success or f_stats_success once it has a clear view.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/avatar/camera_mode.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/cs_anim_jump.h"
#include "game/dialogue/cs_gui_btns.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_phone.h"
#include "game/dialogue/cs_sfx.h"
#include "game/items/cs_gui_inv.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"

namespace game {

namespace {

constexpr const char* phone_item = "90001";
constexpr float reach = 3.0f;  // units between the avatar and the girl for her pages
// Dividing line for f_toggle_zoom: a target distance up to 2.0 counts as close and the next press
// moves out, anything beyond it moves in. It has to stay between close_distance and the two far
// distances, or the button stops alternating.
constexpr float zoomed_out = 2.0f;
constexpr float close_distance = 1.25f;
constexpr float far_distance = 3.3f;
constexpr float title_far_distance = 3.8f;
constexpr float far_height = 0.8f;
constexpr float stand_height = 1.4f;  // eye height on the title stand before the body size
constexpr float stand_mode1_height = 1.15f;

bool state_is(std::initializer_list<std::string_view> list) {
    for (std::string_view s : list)
        if (cs_main::gui_state == s) return true;
    return false;
}

// Postures in which the avatar may take out the phone or open a page.
bool avatar_free_or_sitting() {
    return posture::any_of(cs_body::sit_state,
                           {posture::standing, posture::seated, posture::on_ground});
}

// A parent means the avatar is fixed to something in the scene, which f_inv_btn reads as its seat.
// A missing avatar counts as not attached.
bool avatar_attached(const cs_main& m) {
    const engine::object* p = m.obj_player.get();
    return p && p->parent();
}

void jump(const engine::ref<engine::object>& button) {
    if (engine::object* b = button.get()) b->add<cs_anim_jump>().anim_kind = 0;
}

void hold(const engine::ref<engine::object>& character, const std::string& item) {
    if (auto* clothes = component_on<cs_clothes>(character)) clothes->f_change_hold(item);
}

// The girlfriend companion's object while she is here: a partner who is neither nobody nor
// the pillow, with a record, and her object in the scene. Null otherwise.
engine::object* girlfriend(const cs_main& m) {
    const int gf = cs_main::player.gfref;
    if (gf == 0 || gf == 8 || gf < 0 || gf >= static_cast<int>(cs_main::girls.size()))
        return nullptr;
    return m.obj_chara.get();
}

// Indexes the roster unchecked, so call it after girlfriend() has returned an object; a negative
// gfref would become a huge index here.
const std::string& girlfriend_name() {
    return cs_main::girls[static_cast<std::size_t>(cs_main::player.gfref)].name;
}

// The comparison is strict, so a girl exactly 3.0 units away is still within reach. Without an
// avatar the answer is false and no too-far message results.
bool out_of_reach(const cs_main& m, const engine::object& chara) {
    const engine::object* p = m.obj_player.get();
    return p && engine::distance(p->transform().position(), chara.transform().position()) > reach;
}

// The camera zone's view when the camera remembers one, else `otherwise`.
void back_to_zone_view(cs_camera* cam, void (*otherwise)(cs_camera*)) {
    // The function passed as `otherwise` also receives a null camera and has to cope with one.
    if (cam && cam->cam3_rem)
        cam->f_camera_lock(camera_mode::room, cam->cam3_rem);
    else
        otherwise(cam);
}

// Phone out: the close view, the home screen, the phone in the hand.
void take_out_phone(cs_main& m) {
    // Nothing is checked here; the callers make sure of the "none" state and a suitable posture
    // beforehand.
    lock_camera(camera_mode::close_up, m.obj_player);
    cs_main::gui_state = "phone";
    engine::set_active(m.gui_phone, true);
    if (auto* phone = component_on<cs_phone>(m.gui_phone)) phone->f_appear();
    hold(m.obj_player, phone_item);
    cs_sfx::f_gui_sfx("sfx_beep");
}

// A talk button that opened nothing: the box is already gone, so free play resumes rather
// than leaving an empty "message" that only a key would end.
void nothing_opened(cs_main& m) {
    // f_cinv_btn can also arrive from "inv_player", and this test leaves that state as it is.
    if (cs_main::gui_state == "message") m.f_close_all();
}

}  // namespace

void cs_main::f_toggle_run() {
    cs_sfx::f_gui_sfx("sfx_click");
    // The flag flips even when the heads-up controls are missing. It flips before the sprite is
    // chosen, so the icon shows the mode just entered.
    toggle_run = !toggle_run;
    engine::object* controls = cn_controls.get();
    engine::object* img = controls ? controls->find_child("btns_main/btn_run/gui_img") : nullptr;
    if (auto* image = engine::component_on<engine::image>(img))
        image->sprite = toggle_run ? spr_cn_run : spr_cn_walk;
}

// Judges by the camera's target distance instead of keeping a flag: in free play 1.25 is not above
// 2.0, so a press sets distance 3.3 and height 0.8; the next press finds 3.3 and goes back to
// 1.25. In the title states the far distance is 3.8.
void cs_main::f_toggle_zoom() {
    cs_sfx::f_gui_sfx("sfx_click");
    cs_camera* cam = main_camera();
    if (!cam) return;
    const bool title = state_is({"disable", "title"});
    if (cam->camera_dist_target <= zoomed_out) {
        cam->target_height = far_height;
        cam->camera_dist_target = title ? title_far_distance : far_distance;
        return;
    }
    if (!title) {
        cam->target_height = cam->default_height - 0.2f;
    } else if (engine::object* stand = cam->camera_target.get();
               stand && stand->name == "obj_base1") {
        if (player.mode == mode_pillow) {
            cam->target_height = stand_mode1_height;
        } else {
            engine::object* girl = stand->find_child("npc_girl");
            auto* looks = engine::component_on<cs_customize>(girl);
            // A bscale of 0.1 gives 1.4 - 0.1 = 1.3. With no girl on the stand, or no cs_customize
            // on her, the plain 1.4 is used.
            cam->target_height = stand_height - (looks ? looks->bscale : 0.0f);
        }
    } else {
        // With another camera target, or none, the height follows the avatar's own body size.
        auto* looks = component_on<cs_customize>(obj_player);
        cam->target_height = stand_height - (looks ? looks->bscale : 0.0f);
    }
    cam->camera_dist_target = close_distance;
}

void cs_main::f_sit_btn() {
    // Sitting down is accepted while a message is up, whereas the phone button insists on "none".
    if (!state_is({"gui_btns", "none", "nogui", "message"})) return;
    jump(gui_sit_btn);
    if (auto* body = component_on<cs_body>(obj_player)) body->f_sit();
}

void cs_main::f_phone_btn() {
    if (gui_state != "none") return;
    if (vr == vr_cafe_job) {
        // During the cafe job the button raises the stop question in place of the phone. The
        // action is stored first, so it is already known when the question goes up.
        req_action = "cafestopreq";
        cs_message::f_gui_req("eventstopreq", 2);
        return;
    }
    if (!avatar_free_or_sitting()) return;
    jump(gui_phone_btn);
    take_out_phone(*this);
}

void cs_main::f_phone_fast() {
    // These conditions guard the closing half as well: an avatar that has been attached since the
    // phone came out cannot put it away with this key.
    if (avatar_attached(*this) || !avatar_free_or_sitting() || vr > vr_none) return;
    auto* phone = component_on<cs_phone>(gui_phone);
    if (gui_state == "none") {
        take_out_phone(*this);
        // Moves straight on from the home screen to the camera; the phone is active and the state
        // is "phone" by now.
        if (phone) phone->f_camera_btn();
        return;
    }
    if (!state_is({"phone_zoom", "phone_selfie"})) return;
    // A second press leaves the camera view for free play directly, where f_inv_btn would go back
    // to the phone first.
    gui_state = "none";
    cs_camera* cam = main_camera();
    if (cam) cam->f_player_unhide();
    if (phone) phone->f_phone_reset();
    back_to_zone_view(cam, [](cs_camera* c) {
        if (c) c->f_cam_restore();
    });
    if (cs_chara::behavior == "ufo") cs_chara::behavior = "follow";
    f_close_all();
}

void cs_main::f_pstats_btn() {
    if (gui_state != "none") return;
    // Sitting on a seat is refused here although the phone buttons accept it.
    if (!posture::standing_or_on_ground(cs_body::sit_state)) {
        cs_message::f_gui_message("notnow");
        return;
    }
    lock_camera(camera_mode::stats, obj_player);
}

void cs_main::f_stats_btn() {
    if (gui_state != "message") return;
    // The button set and the message box go before the checks, so each path below must end in a
    // new message, a camera lock or nothing_opened. A bare return would leave the "message" state
    // with nothing shown.
    engine::set_active(gui_tr, false);
    engine::set_active(gui_mess, false);
    engine::object* chara = girlfriend(*this);
    if (!chara) {
        nothing_opened(*this);
        return;
    }
    // Distance is tested before posture, so a girl who is both far away and seated is reported as
    // too far.
    if (out_of_reach(*this, *chara)) {
        cs_message::f_gui_message("gftoofar", girlfriend_name());
    } else if (!posture::standing_or_on_ground(cs_chara::sit_state)) {
        cs_message::f_gui_message("notnow");
    } else {
        lock_camera(camera_mode::stats, obj_chara);
    }
}

void cs_main::f_cinv_btn() {
    if (vr != vr_none || !state_is({"message", "inv_player"})) return;
    engine::set_active(gui_tr, false);
    engine::set_active(gui_mess, false);
    // The pillow needs its own branch ahead of girlfriend(), which returns null for it. Its page
    // is the stats view framed on the object in the avatar's hands, not an inventory.
    if (player.gfref == pillow_partner) {
        if (f_check_hold(0) != "902") {
            nothing_opened(*this);
            return;
        }
        if (!posture::hands_free(cs_body::sit_state)) {
            cs_message::f_gui_message("notnow");
            return;
        }
        auto* clothes = component_on<cs_clothes>(obj_player);
        if (!clothes || !clothes->obj_hold) {
            // Without the pillow's object the status view would frame the avatar instead.
            engine::log::warn("girlfriend's page: the held pillow has no object");
            nothing_opened(*this);
            return;
        }
        lock_camera(camera_mode::stats, clothes->obj_hold);
        return;
    }
    engine::object* chara = girlfriend(*this);
    if (!chara) {
        nothing_opened(*this);
        return;
    }
    const auto* her = chara->get<cs_chara>();
    // She is busy unless standing or on the ground, and also while walking to a bench or spot,
    // waiting, or with targets still counted. Without a cs_chara component the counter is left out
    // of the test.
    const bool busy = (!posture::standing_or_on_ground(cs_chara::sit_state)) ||
                      cs_chara::behavior == "walktobench" || cs_chara::behavior == "walktospot" ||
                      cs_chara::behavior == "wait" || (her && her->target_pos_counter > 0);
    if (out_of_reach(*this, *chara))
        cs_message::f_gui_message("gftoofar", girlfriend_name());
    else if (busy)
        cs_message::f_gui_message("notnow");
    else
        lock_camera(camera_mode::inventory, obj_chara);
}

// Serves both to open and to go back. From free play it opens the avatar's inventory unless the
// situation diverts it; from other states it steps back, so an open details panel closes before
// its page, and phone sub-pages return to the phone rather than to free play.
void cs_main::f_inv_btn() {
    if (gui_state == "disable") return;
    if (gui_state == "none") {
        if (posture::any_of(cs_body::sit_state,
                            {posture::riding, posture::swimming, posture::swim_ring})) {
            if (auto* phone = component_on<cs_phone>(gui_phone)) phone->f_quit_btn();
            return;
        }
        const engine::object* p = obj_player.get();
        const engine::object* seat = p ? p->parent() : nullptr;
        // This has to come before the general refusal below, which turns away an avatar with any
        // parent and would answer "notnow" in place of the stop question.
        if (seat && seat->find_child("trigger_fw")) {
            req_action = "fwstopreq";
            cs_message::f_gui_req("eventstopreq", 2);
            return;
        }
        if (!posture::hands_free(cs_body::sit_state) || seat) {
            cs_message::f_gui_message("notnow");
            return;
        }
    }

    // Reached by back presses as well as opening ones, so the panel's vertical offset and the
    // camera overlay are reset before the state decides what happens next.
    if (auto* rt = component_on<engine::rect_transform>(gui_inv)) rt->anchored_position.y = 0.0f;
    cs_camera* cam = main_camera();
    if (cam)
        if (engine::object* overlay = cam->owner().find_child("camera_overlay"))
            overlay->set_active(false);

    // A question or the endings gallery only closes; the title's own exit runs there.
    if (state_is({"request", "achievements"})) {
        f_close_all();
        return;
    }
    // In "stats_pillow" the details get no step of their own, and the press runs on to f_close_all
    // at the end.
    if (gui_state != "stats_pillow" && action_details) {
        f_money_activate();
        engine::set_active(gui_details, false);
        // The object is destroyed while the reference still points to it; resetting first would
        // lose the handle.
        world().destroy(action_details);
        action_details.reset();
        if (cam) cam->blur = false;
        return;
    }
    if (gui_state == "none") {
        lock_camera(camera_mode::inventory, obj_player);
    } else if (state_is({"phone_zoom", "phone_selfie", "phone_settings"})) {
        if (gui_state == "phone_settings") {
            // The settings are saved on leaving their page, before the state changes back to
            // "phone".
            if (auto* save = owner().get<cs_save>()) save->f_save_sett();
        } else if (cam) {
            cam->f_zoom_disable();
        }
        gui_state = "phone";
        hold(obj_player, phone_item);
        if (auto* phone = component_on<cs_phone>(gui_phone)) phone->f_phone_reset();
        // With no remembered zone view the close-up is locked with an empty target, unlike
        // take_out_phone, which names the avatar.
        back_to_zone_view(cam, [](cs_camera*) { lock_camera(camera_mode::close_up, {}); });
    } else if (gui_state == "phone_save") {
        if (auto* btns = component_on<cs_gui_btns>(gui_btns)) btns->f_save_load_cancel();
    } else {
        f_close_all();
    }
}

void cs_main::f_inv_success(std::string id) {
    // An id other than "inv_chara" falls back to "inv_player", so an unexpected answer opens the
    // avatar's own inventory.
    const std::string kind = id == "inv_chara" ? "inv_chara" : "inv_player";
    gui_state = kind;
    engine::set_active(gui_stats, false);
    engine::set_active(gui_toolbar, false);
    engine::set_active(gui_action, false);
    engine::set_active(gui_inv, true);
    if (auto* inv = component_on<cs_gui_inv>(gui_inv)) inv->f_inv_appear(kind);
}

// Kind 0 shows the status and inventory buttons and leaves gui_state alone; f_chara_action relies
// on that and then posts its message. Other kinds show the date button and switch the state to
// "npcgirl".
void cs_main::f_gui_tr(int kind) {
    engine::object* tr = gui_tr.get();
    auto button = [tr](const char* name, bool on) {
        if (engine::object* b = tr ? tr->find_child(name) : nullptr) b->set_active(on);
    };
    if (kind != 0) {
        gui_state = "npcgirl";
        button("btn_date", true);
        button("btn_status", false);
        button("btn_inv", false);
    } else {
        button("btn_status", true);
        button("btn_inv", true);
        button("btn_date", false);
    }
    engine::set_active(gui_tr, true);
}

}  // namespace game
