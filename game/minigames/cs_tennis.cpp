/*
 * Runs a timed tennis match from setup to reward. f_event_start places the partner, parks the ball
 * and starts f_action, which calls f_tick every tenth of a second until the time is up.
 * f_event_end then clears the court through f_clear and pays out the row chosen by f_result. The
 * loop lives only while cs_main::vr is vr_tennis, so changing that value calls the match off
 * without a result.
 */
#include "game/minigames/cs_tennis.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/companion/cs_chara.h"
#include "game/companion/cs_pillow.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_message.h"
#include "game/interaction/cs_action.h"
#include "game/looks/cs_clothes.h"
#include "game/minigames/minigame_helpers.h"

namespace game {

namespace {
constexpr float clock_step = 0.1f;     // seconds per tick
constexpr float match_length = 90.0f;  // seconds of play
constexpr float court_half = 10.0f;    // units from the net to each baseline
constexpr float ball_lift = 0.075f;    // units the waiting ball sits above the net's base
constexpr float pillow_lift = 0.4f;    // units
constexpr float tennis_turn = 0.0f;    // degrees/s: she does not turn on her own
constexpr float follow_turn = 150.0f;  // degrees/s
constexpr const char* racket = "90701";

}  // namespace

void cs_tennis::on_awake() {
    const engine::transform& net = owner().transform();
    // With the net at the origin facing +z, the ball waits at (0, 0.075, -10), while f_event_start
    // puts the partner at z +10.
    ball_start_pos = net.position() - court_half * net.forward() + ball_lift * net.up();
}

// Checks for the object that belongs to the current partner code. f_event_start and f_clear use
// the looked-up partner object without a null test, so they rely on this check having passed
// first.
bool cs_tennis::f_partner_missing() const {
    const int gf = cs_main::player.gfref;
    if (gf == no_partner) return true;
    if (gf == pillow_partner) return world().find("pf_pillow") == nullptr;
    return world().find("obj_chara") == nullptr;
}

void cs_tennis::f_props(bool on) {
    // Only direct children are switched; the net object itself, which carries this component and
    // its routine, is left as it is.
    for (engine::object* child : owner().children()) child->set_active(on);
}

void cs_tennis::f_ball_reset() {
    engine::object* ball = obj_tennis_ball.get();
    if (!ball) return;
    ball->transform().set_position(ball_start_pos);
    if (auto* rb = ball->get<engine::rigidbody>()) {
        rb->set_velocity(engine::vec3(0.0f));
        // Kinematic does two jobs: it holds the ball in place, and it tells f_tick that no stroke
        // has been made. Until the flag is cleared the match clock does not move.
        minigame::set_kinematic(ball, true);
    }
}

void cs_tennis::f_event_start() {
    // Nothing has been changed yet at this point, so a start without a partner leaves no trace.
    if (f_partner_missing()) return;
    f_props(true);
    cs_main::f_date_prepare();
    const engine::transform& net = owner().transform();
    const engine::vec3 place = net.position() + court_half * net.forward();
    if (cs_main::player.gfref != pillow_partner) {
        engine::object* chara = world().find("obj_chara");
        cs_chara::behavior = "tennis";
        if (auto* clothes = minigame::clothes_of(chara)) clothes->f_change_hold(racket);
        if (auto* anim = minigame::anim_of(chara)) {
            anim->play("metarig|RHandNone", 2);
            anim->cross_fade_fixed("metarig|HoldTennis", 0.2f, 4);
        }
        chara->transform().set_position(place);
        if (auto* agent = chara->get<engine::nav_agent>()) {
            // Her turning speed is zero for the match; f_clear sets it to follow_turn, a fixed
            // value rather than the one she had before.
            agent->angular_speed = tennis_turn;
            // The agent is warped to the same place as the transform, so the two agree on where
            // she stands.
            agent->warp(place);
        }
    } else {
        engine::object* pillow = world().find("pf_pillow");
        // The half turn is taken from the net's own rotation, so the pillow's forward points back
        // across the net to the player's half.
        pillow->transform().set_position_and_rotation(
            place + pillow_lift * engine::vec3(0, 1, 0),
            net.rotation() * engine::angle_axis(180.0f, engine::vec3(0, 1, 0)));
        engine::set_active(pillow->find_child("trigger_pillow"), false);
        if (auto* p = pillow->get<cs_pillow>()) {
            p->mode = 1;
            p->f_reset();
        }
        pillow->set_layer(layer_chara);
        pillow->transform().set_local_scale(engine::vec3(100.0f));
        // Held fixed for the match; f_clear gives the pillow back to physics.
        minigame::set_kinematic(pillow, true);
    }
    f_ball_reset();
    // Must be set before f_action starts, since its loop tests this value first and would
    // otherwise end at once.
    cs_main::vr = vr_tennis;
    cs_main::gui_state = "nogui";
    timer_match = timer_player = timer_chara = 0.0f;
    if (cs_main* m = cs_main::manager()) {
        m->f_vr_activate();
        m->f_tennis_update(0.0f, 0.0f);
    }
    cs_message::f_gui_announce("getready", 1);
    start_routine(f_action());
}

bool cs_tennis::f_tick() {
    engine::object* ball = obj_tennis_ball.get();
    auto* rb = engine::component_on<engine::rigidbody>(ball);
    // True means the match goes on, so a missing ball also stops the clock without ending the
    // match. A ball with no rigid body counts as in play.
    if (!ball || (rb && rb->is_kinematic)) return true;  // no stroke yet: the clock stands
    // The halves are told apart by world z, which matches the court laid out in f_event_start only
    // while the net's forward points towards +z. A ball exactly level with the net scores for the
    // partner.
    if (ball->transform().position().z > owner().transform().position().z)
        timer_player += clock_step;
    else
        timer_chara += clock_step;
    if (cs_main* m = cs_main::manager()) m->f_tennis_update(timer_player, timer_chara);
    timer_match += clock_step;
    // The tick that takes the timer past 90 is still scored before it ends the match.
    return timer_match <= match_length;
}

engine::routine cs_tennis::f_action() {
    while (cs_main::vr == vr_tennis) {
        co_await engine::wait_seconds{clock_step};
        // The match may have been called off during the wait, and then no further tick may be
        // scored.
        if (cs_main::vr != vr_tennis) break;
        if (!f_tick()) {
            cs_main::vr = vr_none;
            f_event_end();
        }
    }
}

cs_tennis::result cs_tennis::f_result(float tp, float tc, bool likes_sports) {
    // The rows are tried in order, so under 10 s costs both values whatever the partner likes.
    if (tp < 10.0f) return {"scorebreak", -3.0f, -3.0f};
    // A sports lover grants a margin of 5 s: 43 against 47 still wins, as 43 > 42, but 42 against
    // 48 does not, as 42 > 43 fails.
    if (likes_sports && tp > tc - 5.0f) return {"playerwin", 7.0f, 7.0f};
    if (likes_sports) return {"scorebad", -1.0f, -1.0f};
    // Otherwise beating her costs intimacy but trains skill: 46 against 44 gives -1 and 3. A tie
    // falls through to charawin.
    if (tp > tc) return {"scorebreak", -1.0f, 3.0f};
    return {"charawin", 7.0f, -1.0f};
}

void cs_tennis::f_event_end() {
    // f_clear leaves the timers alone, so both scores can still be read below.
    f_clear();
    cs_main::gui_state = "announce";
    cs_message::f_gui_announce("victory", 1);
    if (cs_main* m = cs_main::manager()) m->f_tennis_update(timer_player, timer_chara);
    const int gf = cs_main::player.gfref;
    // The clamp keeps the index within 0 to 9, so a partner code outside that range reads the
    // nearest end row.
    const gstats& girl = cs_main::girls[static_cast<std::size_t>(std::clamp(gf, 0, 9))];
    const bool sports =
        std::find(girl.topics.begin(), girl.topics.end(), "sports") != girl.topics.end();
    const result r = f_result(timer_player, timer_chara, sports);
    // The string is built to compare text; == on two char pointers would compare addresses. Only
    // this message takes her name.
    if (std::string(r.message) == "charawin")
        cs_message::f_gui_message(r.message, girl.name);
    else
        cs_message::f_gui_message(r.message);
    cs_main::f_intimacy_effect(r.intimacy);
    cs_main::f_skill_effect("sports", r.sports);
}

void cs_tennis::f_clear() {
    // Without the partner her steps are skipped, but the court, the ball and the spot still
    // go back, so that no event is left running.
    const bool partner = !f_partner_missing();
    // The spot must be activated before the reference to it is dropped on the next line.
    if (auto* spot = engine::component_on<cs_action>(cs_main::date_spot)) spot->f_activate();
    cs_main::date_spot.reset();
    if (partner && cs_main::player.gfref != pillow_partner) {
        engine::object* chara = world().find("obj_chara");
        cs_chara::behavior = "follow";
        if (auto* agent = chara->get<engine::nav_agent>()) agent->angular_speed = follow_turn;
        if (auto* clothes = minigame::clothes_of(chara)) clothes->f_restore_hold();
    } else if (partner) {
        engine::object* pillow = world().find("pf_pillow");
        minigame::set_kinematic(pillow, false);
    }
    f_props(false);
    f_ball_reset();
    // This also ends a running f_action at its next test, so f_clear by itself is enough to break
    // off a match.
    cs_main::vr = vr_none;
}

}  // namespace game
