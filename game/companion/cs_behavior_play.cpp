// The director's swimming goals and steering, the tennis partner and the home routine.
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_behavior.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_clothes.h"
#include "game/world/buoyancy.h"

namespace game {

namespace {

constexpr float swim_force = 100.0f;   // newtons toward her goal
constexpr float exit_force = 350.0f;   // newtons toward the exit
constexpr float steer_torque = 38.0f;  // newton metres
constexpr float net_reach = 17.5f;     // units behind the net she runs to at most
constexpr float swing_reach = 2.0f;    // units from her chest to the ball
constexpr float swing_pitch = 25.0f;   // degrees up from her facing

engine::object* water_of(const engine::object& her) {
    const auto* b = her.get<Buoyancy>();
    return b ? b->water_ref.get() : nullptr;
}

}  // namespace

// There are three cases. With the player out of the water and over 4 units away she heads for an
// exit; within 2 units she drops her goal; beyond 3 units she wanders, taking a new point when she
// has none or is within 0.5 of the last.
void cs_behavior::f_swim() {
    engine::object* p = player();
    if (!p) return;
    const engine::vec3 here = transform().position();
    const float d = engine::distance(here, p->transform().position());
    const int ps = cs_body::sit_state;
    engine::object* water = water_of(owner());
    if (ps != posture::swimming && ps != posture::swim_ring && d > 4.0f) {
        if (!water) return;
        engine::object* best = nullptr;
        float best_d = 0.0f;
        // Numbers without an exit are skipped, so a water with only exits 1 and 3 still works. The
        // distance is taken to the exit, though she then swims to its trigger_spot child.
        for (int i = 1; i <= 4; ++i) {
            engine::object* exit = water->find_child("trigger_swimup" + std::to_string(i));
            if (!exit) continue;
            const float e = engine::distance(here, exit->transform().position());
            if (!best || e < best_d) {
                best = exit;
                best_d = e;
            }
        }
        engine::object* spot = best ? best->find_child("trigger_spot") : nullptr;
        if (!spot) return;  // a water without exits keeps her swimming beside the player
        if (cs_chara* c = chara()) c->target_bench = best;
        swim_target = spot->transform().position();
        cs_chara::behavior = "swimup";
    } else if (d < 2.0f) {
        swim_target = engine::vec3(0.0f);
    } else if (water && d > 3.0f &&
               (swim_target == engine::vec3(0.0f) || engine::distance(here, swim_target) < 0.5f)) {
        engine::object* bounds = water->find_child("swim_bounds");
        engine::object* bounds2 = water->find_child("swim_bounds2");
        if (bounds && bounds2 &&
            engine::distance(here, bounds2->transform().position()) <
                engine::distance(here, bounds->transform().position()))
            bounds = bounds2;
        const auto* col = engine::component_on<engine::collider>(bounds);
        if (!col) return;
        const engine::bounds box = col->bounds();
        // The margin of 2 keeps the random point off the edges: a box from 10 to 30 on x gives
        // points from 12 to 28. The height is her own.
        const engine::vec3 lo = box.min() + engine::vec3(2.0f);
        const engine::vec3 hi = box.max() - engine::vec3(2.0f);
        swim_target = {engine::random::range(lo.x, hi.x), here.y,
                       engine::random::range(lo.z, hi.z)};
    }
}

// Turns back to swim if the player is swimming again while she is still over 1 unit from the exit
// spot. The climb out starts under 0.5 units, so the two cases cannot both hold in one call.
void cs_behavior::f_swim_up_step() {
    const float s = engine::distance(transform().position(), swim_target);
    engine::object* water = water_of(owner());
    const std::string n = water ? water->name : std::string();
    if (cs_body::sit_state == posture::swimming && s > 1.0f &&
        cs_chara::sit_state == posture::swimming) {
        swim_target = engine::vec3(0.0f);
        cs_chara::behavior = "swim";
    }
    if ((n == "obj_pool" || n == "obj_river") && s < 0.5f) {
        swim_target = engine::vec3(0.0f);
        if (cs_chara* c = chara()) c->f_swim_up_pre();
    }
}

// Called on each physics step, so the force is renewed toward the goal that the slower tick chose.
// A zero swim_target means no goal and no force.
void cs_behavior::f_steer() {
    const std::string& b = cs_chara::behavior;
    engine::transform& t = transform();
    engine::rigidbody* rb = body();
    if ((b == "swim" || b == "swimup") && swim_target != engine::vec3(0.0f)) {
        swim_target.y = t.position().y;
        if (!rb) return;
        rb->add_force(engine::normalized(swim_target - t.position()) *
                      (b == "swimup" ? exit_force : swim_force));
        engine::vec3 v = rb->velocity();
        v.y = 0.0f;
        if (engine::magnitude(v) <= 0.1f) return;
        cs_chara* c = chara();
        engine::object* head = c ? c->obj_h_dummy.get() : nullptr;
        const engine::vec3 from = head ? head->transform().position() : t.position();
        engine::vec3 dir = swim_target - from;
        dir.y = 0.0f;
        if (engine::magnitude(dir) < 1e-6f) return;
        // The difference of two yaws can pass half a turn and is wrapped to the short way: goal 10
        // and heading 350 give -340, then 20, so the positive torque is used. Within 5 degrees no
        // torque is added.
        float e = engine::to_euler(engine::look_rotation(dir)).y - engine::to_euler(t.rotation()).y;
        if (e > 180.0f) e -= 360.0f;
        if (e < -180.0f) e += 360.0f;
        if (e >= 5.0f) rb->add_torque(t.up() * steer_torque);
        if (e <= -5.0f) rb->add_torque(t.up() * -steer_torque);
        return;
    }
    if (b == "tennis") {
        // Rounding gives the turn an end: a yaw from 179.5 to 180.5 counts as done. Outside that,
        // each step covers a tenth of the remaining turn.
        const float yaw = engine::round_half_even(engine::to_euler(t.rotation()).y);
        if (yaw != 180.0f)
            t.set_rotation(engine::slerp(t.rotation(), engine::euler(0.0f, 180.0f, 0.0f), 0.1f));
    }
}

void cs_behavior::f_tennis_check() {
    engine::object* net = tennis_net.get();
    engine::object* ball = tennis_ball.get();
    if (!net || !ball) return;
    const engine::vec3 bp = ball->transform().position();
    const engine::vec3 np = net->transform().position();
    auto* brb = ball->get<engine::rigidbody>();
    const float v = brb ? brb->velocity().z : 0.0f;
    if (!(bp.y - np.y < 3.0f && bp.z - np.z > 0.0f && v > -0.5f)) return;
    // Aims where the ball will be in 0.8 seconds at its present speed, but no farther back than
    // net_reach. With the ball 6 units behind the net at speed 5 the goal is 10 units behind it;
    // from 15 units, 19 becomes 17.5.
    const float z = std::min(bp.z + v / 1.25f, np.z + net_reach);
    engine::transform& t = transform();
    const float k = engine::distance(t.position() + t.up(), bp);
    go({bp.x, t.position().y, z}, 6.0f, 0.3f);
    if (k >= swing_reach) return;
    // Hits from farther back are stronger within limits: 12 units behind the net gives 1.2, under
    // 10 stays at 1 and over 15 stays at 1.5.
    const float strength = std::clamp((bp.z - np.z) / 10.0f, 1.0f, 1.5f);
    const int yaw =
        t.position().x < np.x ? engine::random::range(-20, 0) : engine::random::range(0, 20);
    // The lift is applied before the yaw, and the yaw turns about her up axis, so the sideways
    // angle does not change the 25 degrees of lift.
    const engine::vec3 tilted = engine::angle_axis(-swing_pitch, t.right()) * t.forward();
    const engine::vec3 dir = engine::angle_axis(static_cast<float>(yaw), t.up()) * tilted;
    if (cs_chara* c = chara()) start_routine(c->f_tennis_use(tennis_ball, strength, dir));
}

// A wish for a dish outranks the clock: with a table present it decides the outcome, even after
// 15. With no wish the hour sends her to bed after 15, else to the first of desk, chair and table
// that exists.
void cs_behavior::f_check_apartment() {
    const int gf = cs_main::player.gfref;
    if (gf < 0 || gf >= static_cast<int>(cs_main::girls.size())) return;
    gstats& her = cs_main::girls[static_cast<std::size_t>(gf)];
    cs_main* m = cs_main::manager();
    // Comes before the choice of a place because her is a reference, so a wish filled in by this
    // call would be read below.
    if (m && cs_main::f_check_hungry(50) && her.reqfood.empty()) m->f_request_food();

    engine::object* bed = world().find("trigger_bed");
    engine::object* chair = world().find("trigger_chair");
    engine::object* table = world().find("trigger_table");
    if (!table) table = world().find("trigger_2table");
    engine::object* desk = world().find("trigger_desk");
    if (!bed || cs_chara::sit_state != posture::standing) return;

    auto* clothes = owner().get<cs_clothes>();
    auto hold = [clothes](const char* item) {
        if (clothes) clothes->f_change_hold(item);
    };
    engine::object* spot = nullptr;
    if (table && !her.reqfood.empty()) {
        if (her.reqfood.compare(0, 3, "330") != 0) return;
        if (!cs_chara::food_known(her.reqfood)) {
            engine::log::warn("obj_chara: wished-for dish '", her.reqfood,
                              "' is not in the food document; she does not go to the table");
            return;
        }
        hold("0");
        spot = table->find_child("trigger_cspot");
    } else if (cs_main::player.timecount > 15.0f) {
        spot = bed->find_child("trigger_nspot");
    } else if (desk) {
        hold("0");
        spot = desk->find_child("trigger_nspot");
    } else if (chair) {
        hold("90009");
        spot = chair->find_child("trigger_nspot");
    } else if (table) {
        hold("0");
        spot = table->find_child("trigger_cspot");
    } else {
        return;
    }
    if (!spot) return;  // furniture without her place: she stays free
    // Both are needed: f_other walks her only when behavior is walktospot and walk_spot is set,
    // and with an empty walk_spot it falls back to following.
    cs_main::walk_spot = spot;
    cs_chara::behavior = "walktospot";
}

}  // namespace game
