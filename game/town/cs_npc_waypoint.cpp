// What a walking townsperson does on reaching a waypoint, chosen by the waypoint's name:
// photos, the shrine's basin and bell, shops, changing shoes or into sports clothes, roaming,
// studying at a desk, looping back or leaving; then it walks on.
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/render/particle_system.h"
#include "engine/scene/lookup.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_ref.h"
#include "game/looks/cs_clothes.h"
#include "game/town/cs_npc.h"
#include "game/world/cs_rope.h"

namespace game {

namespace {
constexpr float stay_near = 1.5f;      // metres: nearer than this it moves on to the next one
constexpr float activity_wait = 5.0f;  // seconds

bool has(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }
}  // namespace

// Steps on only if the body really is at its waypoint. One pushed 1.5 metres or more away keeps
// the same next_wp and walks to it again.
void cs_npc::f_advance(bool run) {
    if (engine::object* wp = here_wp();
        wp && engine::distance(transform().position(), wp->transform().position()) < stay_near)
        next_wp += 1;
    f_visitor_nextwp(run);
}

// Stops the body, waits a second, then acts on the waypoint's name. Most tests look for a part of
// the name, so the bare "wp" must come last: it would match every other waypoint too.
engine::routine cs_npc::f_visitor_stopwp_run() {
    // The agent is switched off before f_obstacle(true), so the body is not steering and blocking
    // at the same time.
    if (engine::nav_agent* agent = navmesh_comp.get()) agent->set_enabled(false);
    f_obstacle(true);
    f_enable_kinematic();
    sub_behavior = "wait";
    co_await engine::wait_seconds(1.0f);
    engine::object* wp = here_wp();
    if (!wp) co_return;
    // Copied because the branches below wait for seconds, during which the waypoint object could
    // go away.
    const std::string name = wp->name;
    if (has(name, "wp_photo")) {
        // Runs beside the wait: the photo takes two seconds of the five, so the hand is empty
        // again before the body walks on.
        start_routine(f_take_photo());
        co_await engine::wait_seconds(activity_wait);
        f_advance(false);
    } else if (name == "wp_temizuya") {
        f_hand();
        sound("sfx_swim1");
        co_await engine::wait_seconds(activity_wait);
        f_advance(false);
    } else if (name == "wp_pray") {
        if (auto* rope = engine::component_on<cs_rope>(world().find("obj_suzu"))) {
            f_hand();
            rope->f_rope_start();
            co_await engine::wait_seconds(1.0f);
            // Checked again because posture and hand may have changed during the second just
            // waited.
            if (sit_state == posture::standing && hand_empty()) play("metarig|Pray", 0);
        }
        co_await engine::wait_seconds(activity_wait);
        f_advance(false);
    } else if (has(name, "wp_shop")) {
        start_routine(f_npc_shop(name));
        co_await engine::wait_seconds(activity_wait);
        f_advance(false);
    } else if (has(name, "wp_clothes")) {
        start_routine(f_npc_clothes(name));
        co_await engine::wait_seconds(activity_wait);
        // A pupil at waypoint 0 with a stored npc_wp_id goes straight to that waypoint and skips
        // those between.
        if (next_wp == 0 && behavior == "school" && npc_wp_id != 0) {
            next_wp = npc_wp_id;
            f_visitor_nextwp(false);
        } else {
            f_advance(false);
        }
    } else if (has(name, "wp_roam") && wp_array.size() >= 2) {
        if (engine::random::range(0, 2) != 0)
            co_await engine::wait_seconds(static_cast<float>(engine::random::range(1, 5)));
        // The upper bound is left out, so this gives 1 to size - 1 and never waypoint 0. The test
        // for two waypoints keeps that range from being empty; with fewer, the name falls through
        // to the bare "wp" branch.
        next_wp = engine::random::range(1, static_cast<int>(wp_array.size()));
        f_visitor_nextwp(false);
    } else if (has(name, "wp_start")) {
        co_await engine::wait_seconds(activity_wait);
        f_advance(true);
    } else if (has(name, "wp_study")) {
        f_npc_study();
    } else if (has(name, "wp_rewind")) {
        next_wp = 1;
        f_visitor_nextwp(false);
    } else if (has(name, "wp_return")) {
        // Destroys the body this routine belongs to, so nothing may follow it.
        world().destroy(&owner());
    } else if (has(name, "wp")) {
        co_await engine::wait_seconds(activity_wait);
        f_advance(false);
    }
}

// Needs a standing body with an empty hand, because it ends by emptying the hand. The held object
// is fetched after the first wait; if it has no ps_light, the sound still plays.
engine::routine cs_npc::f_take_photo() {
    auto* clothes = get<cs_clothes>();
    if (sit_state != posture::standing || !hand_empty() || !clothes) co_return;
    clothes->f_change_hold("90002");
    co_await engine::wait_seconds(1.0f);
    if (engine::object* held = clothes->obj_hold.get())
        if (auto* light =
                engine::component_on<engine::particle_system>(held->find_child("ps_light")))
            light->play();
    sound("sfx_camera");
    co_await engine::wait_seconds(1.0f);
    clothes->f_change_hold("0");
}

engine::routine cs_npc::f_npc_shop(std::string wp_name) {
    f_hand();
    co_await engine::wait_seconds(1.0f);
    sound("sfx_cash");
    std::string bought;
    // Gives "30001" to "30010". Shops with other names get only the gesture and the sound.
    if (wp_name == "wp_shop_drinks")
        bought = std::to_string(30001 + engine::random::range(0, 10));
    else if (wp_name == "wp_shop_taiyaki")
        bought = "31002";
    if (bought.empty()) co_return;
    clothes_array[hand_slot] = bought;
    if (auto* clothes = get<cs_clothes>()) clothes->f_restore_hold();
}

engine::routine cs_npc::f_npc_clothes(std::string wp_name) {
    const cs_ref* marker = get<cs_ref>();
    if (!marker || marker->ref_id <= 0 || marker->ref_id >= static_cast<int>(cs_main::girls.size()))
        co_return;
    f_hand();
    co_await engine::wait_seconds(1.0f);
    sound("sfx_impact");
    // A reference into the shared list, so the changed clothes outlast this body. Index 0 and
    // indexes past the end were refused above.
    gstats& girl = cs_main::girls[static_cast<std::size_t>(marker->ref_id)];
    auto* clothes = get<cs_clothes>();
    if (has(wp_name, "uwabaki")) {
        girl.equip[3] = "72013";
        if (clothes) clothes->f_change_shoes(girl.equip[3]);
    } else if (has(wp_name, "shoes")) {
        girl.equip[3] = girl.bequip[3];
        if (clothes) clothes->f_change_shoes(girl.equip[3]);
    } else if (has(wp_name, "sports")) {
        // Must come before the four slots change, so that clothes_array receives the outfit as it
        // was.
        clothes_array = girl.equip;
        girl.equip[2] = "71011";
        girl.equip[3] = "72001";
        girl.equip[4] = "80004";
        girl.equip[5] = "60003";
        if (clothes) clothes->f_clothes_update();
    }
}

// Sits down if a seat is free here, else walks on to the next waypoint.
void cs_npc::f_npc_study() {
    if (f_check_bench()) {
        sub_behavior = "disable";
        f_bench_down();
        return;
    }
    f_advance(false);
}

void cs_npc::f_hand() {
    if (sit_state != posture::standing || !hand_empty()) return;
    cross_fade("metarig|Hand", 0.3f, 3);
}

void cs_npc::f_hand_eat() {
    cross_fade("metarig|HandEat", 0.3f, 3);
    // The value 2 keeps f_look_head from resetting the head while eating; f_idle_stop ends it.
    idle_state = 2;
    head_rot_target = engine::vec3(10.0f, 0.0f, 0.0f);
}

// The sound is delayed to fit the eating gesture, sooner for "330". Categories other than the
// three named stay silent.
engine::routine cs_npc::f_food_sfx(std::string tmp_food_category) {
    co_await engine::wait_seconds(tmp_food_category == "330" ? 0.7f : 1.0f);
    if (tmp_food_category == "300")
        sound("sfx_sip");
    else if (tmp_food_category == "310" || tmp_food_category == "330")
        sound("sfx_bite");
}

}  // namespace game
