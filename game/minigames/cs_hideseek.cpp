/*
 * Places the partner, then runs two countdowns on one coroutine. f_event_start hides her or the
 * pillow, sets the shared state in cs_main and cs_chara and starts f_action, which calls f_tick
 * once a second while cs_main::vr stays vr_hide_and_seek. f_tick moves hs_step from counting to
 * searching and calls f_hideseek_fail when the search runs out; f_hideseek_win is the other way to
 * end. Both endings reset vr, which is what stops the coroutine.
 */
#include "game/minigames/cs_hideseek.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_message.h"
#include "game/interaction/cs_action.h"
#include "game/looks/cs_customize.h"
#include "game/minigames/minigame_helpers.h"

namespace game {

namespace {
constexpr int count_seconds = 10;
constexpr int search_seconds = 90;
constexpr int hold_steps = 300;           // physics steps the counting avatar stands still
constexpr float pillow_hide_lift = 0.4f;  // units above the hiding place
constexpr float pillow_drop_lift = 1.1f;  // units above the meeting place

void set_spot_action(engine::object* o, const char* action) {
    if (!o) return;
    if (auto* spot = o->get_in_children<cs_action>(true)) spot->action = action;
}

// The rotation about the vertical alone.
engine::quat heading_of(const engine::transform& t) {
    // Pitch and roll are dropped so that a tilted spot does not leave the avatar or the partner
    // leaning.
    return engine::euler(engine::vec3(0.0f, t.euler_angles().y, 0.0f));
}

void reset_face(engine::object* o) {
    if (auto* face = minigame::face_of(o)) face->f_reset_emotion(0);
}

void rearm_date_spot() {
    // The spot is activated before the handle is cleared, because date_spot is the only way to
    // reach it here.
    if (auto* spot = engine::component_on<cs_action>(cs_main::date_spot)) spot->f_activate();
    cs_main::date_spot.reset();
}

engine::object* pillow_partner_object() {
    // Null for any other partner, even when the scene holds a pf_pillow, so callers test the
    // partner and the object at once.
    if (cs_main::player.gfref != pillow_partner) return nullptr;
    return engine::world::current().find("pf_pillow");
}
}  // namespace

int cs_hideseek::f_places() const {
    // cspot1 is counted without a search. The count is also the upper end of the draw, so the
    // numbers must run without gaps: with cspot2 and cspot4 alone it is 3, draw 3 falls back to
    // cspot1, and cspot4 is never drawn.
    int n = 1;
    for (int i = 2; i <= 5; ++i)
        if (owner().find_child("trigger_cspot" + std::to_string(i))) ++n;
    return n;
}

engine::object* cs_hideseek::f_hiding_place(int k) const {
    if (engine::object* place = owner().find_child("trigger_cspot" + std::to_string(k)))
        return place;
    return owner().find_child("trigger_cspot1");
}

void cs_hideseek::f_show(const std::string& label) {
    if (cs_main* m = cs_main::manager()) m->f_hs_update(std::to_string(hs_counter), label);
}

void cs_hideseek::f_event_start() {
    cs_main::f_date_prepare();
    // Set before f_action starts, because its loop ends at once under any other value.
    cs_main::vr = vr_hide_and_seek;
    cs_main::gui_state = "nogui";
    if (cs_main* m = cs_main::manager()) m->f_vr_activate();
    obj_player = engine::ref<engine::object>(world().find("obj_player"));
    obj_chara = engine::ref<engine::object>(world().find("obj_chara"));
    if (auto* face = minigame::face_of(obj_player)) face->f_emotion("hide");
    if (auto* body = engine::component_on<cs_body>(obj_player))
        body->target_pos_counter = hold_steps;
    const int k = engine::random::range(1, f_places() + 1);
    engine::object* place = f_hiding_place(k);
    if (place) {
        const engine::transform& at = place->transform();
        if (engine::object* pillow = pillow_partner_object()) {
            pillow->transform().set_position_and_rotation(
                at.position() + pillow_hide_lift * at.up(), at.rotation());
            // Kinematic, the pillow hangs at its lifted place instead of falling.
            minigame::set_kinematic(pillow, true);
            set_spot_action(pillow, "hspillow");
        } else if (is_girl_partner(cs_main::player.gfref) && obj_chara) {
            obj_chara->transform().set_position_and_rotation(at.position(), at.rotation());
            if (auto* anim = minigame::anim_of(obj_chara)) anim->play("metarig|CrouchIdle", 0);
            // With the agent off, navigation does not move her away from the hiding place.
            if (auto* agent = obj_chara->get<engine::nav_agent>()) agent->set_enabled(false);
        }
    }
    cs_chara::sit_state = posture::hiding;
    cs_chara::behavior = "hide";
    cs_message::f_gui_message("hsstart");
    hs_counter = count_seconds;
    hs_step = 0;
    f_show("...");
    start_routine(f_action());
}

void cs_hideseek::f_tick() {
    if (hs_counter <= 0) return;
    --hs_counter;
    if (hs_step == 0) {
        f_show("...");
        if (auto* face = minigame::face_of(obj_player)) face->f_talk(5);
        // The phase changes at 1, not at 0: from 10 that takes nine ticks, and the tick after it
        // shows 89.
        if (hs_counter == 1) {
            reset_face(obj_player.get());
            hs_step = 1;
            hs_counter = search_seconds;
        }
    } else {
        const int gf = cs_main::player.gfref;
        // gfref is checked against 0..9 before it indexes girls; outside that range the label is
        // empty.
        f_show(gf >= 0 && gf < 10 ? cs_main::girls[static_cast<std::size_t>(gf)].name : "");
        if (hs_counter == 1) f_hideseek_fail();
    }
}

engine::routine cs_hideseek::f_action() {
    while (cs_main::vr == vr_hide_and_seek) {
        co_await engine::wait_seconds{1.0f};
        // The player may have won during the wait; without this second look a tick could still run
        // and lose a game already won.
        if (cs_main::vr != vr_hide_and_seek) break;
        f_tick();
    }
}

void cs_hideseek::f_hideseek_win() {
    cs_main::gui_state = "none";
    cs_main::vr = vr_none;
    // Nobody is moved here: she gets up where she was found, and the pillow only gets its "obtain"
    // action back.
    if (engine::object* pillow = pillow_partner_object()) set_spot_action(pillow, "obtain");
    obj_chara = engine::ref<engine::object>(world().find("obj_chara"));
    obj_player = engine::ref<engine::object>(world().find("obj_player"));
    if (is_girl_partner(cs_main::player.gfref) && obj_chara) {
        minigame::set_kinematic(obj_chara.get(), false);
        if (auto* anim = minigame::anim_of(obj_chara)) anim->play("metarig|CrouchUp", 0);
    }
    cs_chara::sit_state = posture::standing;
    cs_chara::behavior = "follow";
    cs_main::f_intimacy_effect(5.0f);
    cs_main::f_gui_restore();
    cs_message::f_gui_message("hswin");
    reset_face(obj_player.get());
    rearm_date_spot();
}

void cs_hideseek::f_hideseek_fail() {
    cs_main::gui_state = "none";
    cs_main::vr = vr_none;
    if (!obj_player) obj_player = engine::ref<engine::object>(world().find("obj_player"));
    // Lost without a spot to return to, the avatar stays where it is; the rest still happens.
    if (!cs_main::chase_agent && obj_player) {
        // With chase_agent set this block is skipped, so the avatar keeps both its place and its
        // face.
        if (engine::object* spot = cs_main::date_spot.get())
            obj_player->transform().set_position_and_rotation(spot->transform().position(),
                                                              heading_of(spot->transform()));
        reset_face(obj_player.get());
    }
    engine::object* meet = owner().find_child("trigger_cspot");
    if (engine::object* pillow = pillow_partner_object()) {
        if (meet)
            pillow->transform().set_position(meet->transform().position() +
                                             pillow_drop_lift * meet->transform().up());
        // Released only after the move, so the pillow drops from 1.1 units above the meeting place
        // and not from where it was hidden.
        minigame::set_kinematic(pillow, false);
        set_spot_action(pillow, "obtain");
    }
    if (is_girl_partner(cs_main::player.gfref) && obj_chara) {
        if (meet)
            obj_chara->transform().set_position_and_rotation(meet->transform().position(),
                                                             heading_of(meet->transform()));
        minigame::set_kinematic(obj_chara.get(), false);
        if (auto* anim = minigame::anim_of(obj_chara)) anim->play("metarig|AAAIdle", 0);
    }
    cs_chara::sit_state = posture::standing;
    cs_chara::behavior = "follow";
    cs_main::f_gui_restore();
    cs_message::f_gui_message("hsfail");
    cs_main::f_intimacy_effect(-1.0f);
    // Comes last because it clears date_spot, which the avatar's return above reads.
    rearm_date_spot();
}

}  // namespace game
