// The director's tick: following, mirroring the player's seat, the selfie, the walks to seats
// and spots, the swing, and putting her back on the navigation mesh.
#include "game/companion/cs_behavior.h"

#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"

namespace game {

namespace {

constexpr float seat_reach = 15.0f;    // units: she mirrors a seat this near
constexpr float stopping_dist = 2.0f;  // units short of the player
constexpr float far_walk = 8.0f;       // units: beyond this she walks at run speed
constexpr float run_speed = 6.0f;      // units per second
constexpr float stroll_speed = 2.5f;   // units per second
// Used past 20 units in f_follow: a player 25 units off gives 10, one 12 units off gives 6 and one
// 6 units off gives 2.5.
constexpr float sprint_speed = 10.0f;  // units per second

bool on_seat(int s) {
    return posture::any_of(s, {posture::seated, posture::at_desk, posture::on_ground});
}

}  // namespace

void cs_behavior::on_start() {
    navmesh_comp = owner().get<engine::nav_agent>();
    if (engine::nav_agent* a = navmesh_comp.get()) a->stopping_distance = stopping_dist;
    obj_player = world().find("obj_player");
}

cs_chara* cs_behavior::chara() const { return owner().get<cs_chara>(); }
engine::rigidbody* cs_behavior::body() const { return owner().get<engine::rigidbody>(); }

engine::nav_agent* cs_behavior::agent() {
    // Her enable callback may ask for the agent before this component has started.
    if (!navmesh_comp) navmesh_comp = owner().get<engine::nav_agent>();
    return navmesh_comp.get();
}

engine::object* cs_behavior::player() {
    if (!obj_player) obj_player = world().find("obj_player");
    return obj_player.get();
}

// False as well when she has no agent, which is why callers may use agent() without a null test
// right after this returns true.
bool cs_behavior::agent_on() {
    engine::nav_agent* a = agent();
    return a && a->enabled();
}

void cs_behavior::agent_off() {
    if (engine::nav_agent* a = agent()) a->set_enabled(false);
}

// Each call overwrites hit, also with a miss when the world has no navigation system, so read
// hit.position only after a true result and before the next sample.
bool cs_behavior::sample(const engine::vec3& at, float radius) {
    engine::nav_world* nav = world().find_system<engine::nav_world>();
    hit = nav ? nav->sample_position(at, radius) : engine::nav_hit{};
    return hit.found;
}

// Enabling comes first because it may warp her, and the course has to start from her place on the
// mesh. The speed and stopping distance stay on the agent afterwards, so f_follow puts its own
// stopping distance back when it sets a course.
void cs_behavior::go(const engine::vec3& to, float speed, float stop) {
    f_navmesh_enable();
    engine::nav_agent* a = agent();
    if (!a) return;
    a->speed = speed;
    a->stopping_distance = stop;
    a->set_destination(to);
}

void cs_behavior::on_fixed_update() {
    // The reload takes a step of its own without counting down. Starting from 60, the first tick
    // falls on step 60, the reload to 20 on step 61 and the next tick on step 81, which makes the
    // period 21 and not 20.
    if (action_counter < 1) {
        action_counter = 20;
    } else if (--action_counter == 0) {
        f_tick();
    }
    f_steer();
}

// Picks one group of decisions by behavior. A string with no branch here or in f_other, such as
// ufo or date, leaves her alone until other code changes it.
void cs_behavior::f_tick() {
    if (!obj_player) obj_player = world().find("obj_player");
    if (cs_chara::behavior == "wait" && cs_main::gui_state == "eat") cs_chara::behavior = "follow";
    if (cs_chara::behavior == "follow" && obj_player) {
        // The order matters: f_follow stores the player_dist that f_mirror_seat compares. A
        // walktobench set by the second call is acted on at the next tick.
        f_follow();
        f_mirror_seat();
        f_selfie();
    } else if (cs_chara::behavior == "fw") {
        engine::object* up = owner().parent();
        if ((!up || !up->find_child("obj_player")) && cs_chara::sit_state == posture::seated)
            if (cs_chara* c = chara()) c->f_fw_end();
    } else {
        f_other();
    }
}

// Two thresholds keep her from flickering between walking and stopping: beyond follow_dist (5 by
// default) she gets a course, under 3 the agent is switched off, and in between the last decision
// stands. The caller has already checked obj_player, which is used here without a test.
void cs_behavior::f_follow() {
    const engine::vec3 here = transform().position();
    const engine::vec3 there = obj_player->transform().position();
    const float d = engine::distance(here, there);
    player_dist = d;
    const bool free = cs_chara::sit_state == posture::standing;
    if (d > follow_dist) {
        if (free) {
            f_navmesh_enable();
            // A failed sample keeps her on her old course.
            if (engine::nav_agent* a = agent(); a && sample(there, 1.0f)) {
                a->set_destination(hit.position);
                a->stopping_distance = stopping_dist;
            }
        }
    } else if (d < 3.0f && free && agent_on()) {
        agent()->set_destination(here);
        agent_off();
    }
    if (free && agent_on())
        agent()->speed = player_dist > 20.0f ? sprint_speed
                                             : (player_dist > far_walk ? run_speed : stroll_speed);
}

// Matches her posture to the player's. f_sit is called both when she stands and when she sits, so
// what it is asked to do depends on sit_state at the call. The first matching branch wins, so the
// later ones count on the earlier tests having failed.
void cs_behavior::f_mirror_seat() {
    cs_chara* c = chara();
    if (!c) return;
    engine::object* bench = cs_main::bench_spot.get();
    engine::object* cspot = bench ? bench->find_child("trigger_cspot") : nullptr;
    const int p = cs_body::sit_state;
    const int s = cs_chara::sit_state;
    const float hour = cs_main::player.timecount;
    const bool eating = cs_main::gui_state == "eat";
    using namespace posture;
    if (s == standing && p == on_ground && cspot) {
        if (engine::distance(transform().position(), cspot->transform().position()) > 0.1f)
            cs_chara::behavior = "walktobench";
        else
            c->f_sit();
    } else if (s == in_bed && hour > 8.05f && hour < 15.0f) {
        c->f_sit();
    } else if (any_of(s,
                      {seated, at_desk, riding, on_ground, deck_chair, swim_ring, dolphin_float}) &&
               (p == standing || player_dist > 20.0f)) {
        c->f_sit();
    } else if (s == in_bed && eating) {
        c->f_sit();
    } else if (on_seat(s) && eating && c->f_check_bench(false) != bench) {
        c->f_sit();
    } else if (s == standing && !bench && p == on_ground && player_dist < seat_reach) {
        c->f_sit();
    } else if (s == standing &&
               any_of(p, {seated, at_desk, riding, deck_chair, swim_ring, dolphin_float}) &&
               bench && player_dist < seat_reach) {
        // A bench whose name is in sit_array can be walked to without a trigger_cspot child. If it
        // is neither listed nor has that child, f_sit is called where she is.
        bool listed = false;
        for (const std::string& n : cs_chara::sit_array) listed = listed || n == bench->name;
        if (listed || cspot)
            cs_chara::behavior = "walktobench";
        else
            c->f_sit();
    }
}

void cs_behavior::f_selfie() {
    cs_main* m = cs_main::manager();
    if (cs_chara::sit_state != posture::standing || cs_main::gui_state != "phone_selfie" || !m ||
        !obj_player)
        return;
    // f_player_space reports true when something is in the way.
    if (m->f_player_space("selfie")) return;
    engine::transform& avatar = obj_player->transform();
    const engine::vec3 spot = avatar.position() + avatar.right() * 0.6f;
    if (engine::distance(transform().position(), spot) > 0.4f) {
        go(spot, stroll_speed, 0.0f);
        return;
    }
    // The final place is 0.6 less 0.2, so 0.4 units to the avatar's right, with the avatar's
    // rotation. f_walkto_spot turns the agent off, and ufo has no branch in the tick, so the
    // director does not pull her away again.
    if (cs_chara* c = chara()) c->f_walkto_spot(spot - avatar.right() * 0.2f, avatar.rotation());
    cs_chara::behavior = "ufo";
}

// A zero vector stands for no goal, and the caller has to test for it. Named seats are tried
// before the general cspot rule, so a trigger_2desk with a cspot child still uses its fixed
// offset.
engine::vec3 cs_behavior::bench_goal(engine::object& bench, engine::object* cspot) const {
    const std::string& n = bench.name;
    engine::transform& b = bench.transform();
    if (n == "trigger_swimring2" || n == "trigger_dolphin" || n == "trigger_bicycle")
        return b.position();
    if (n == "trigger_2desk" || n == "trigger_2table")
        return b.position() + b.forward() * 1.25f - b.right() * 0.9f;
    if (n == "trigger_swing" || n == "trigger_saw") {
        const bool swing = n == "trigger_swing";
        // A swing seat has one more object between it and the anchor than a saw seat has, so the
        // climb to the anchor starts one level higher for the swing.
        engine::object* ride = swing ? bench.parent() : &bench;
        engine::object* anchor = ride ? ride->parent() : nullptr;
        engine::object* base = anchor ? anchor->parent() : nullptr;
        if (!base || (anchor->name != "anchor" && anchor->name != "anchor1"))
            return engine::vec3(0.0f);
        // She takes the opposite seat: from anchor the swing path is
        // anchor1/obj_buranko1/trigger_swing, and from anchor1 it begins with anchor.
        const std::string other = anchor->name == "anchor" ? "anchor1" : "anchor";
        engine::object* seat =
            base->find_child(other + (swing ? "/obj_buranko1/trigger_swing" : "/trigger_saw"));
        if (!seat) return engine::vec3(0.0f);
        engine::transform& t = seat->transform();
        return t.position() + t.forward() * (swing ? 0.55f : -0.55f);
    }
    if (n == "trigger_rc") return b.position() + b.forward() * 0.6f + b.right() * 0.7f;
    if (cspot) return cspot->transform().position();
    return b.position() + b.forward() * 0.7f - b.right() * 0.9f;
}

void cs_behavior::f_walk_to_bench() {
    cs_chara* c = chara();
    engine::object* bench = cs_main::bench_spot.get();
    if (!c || !bench) return;
    engine::object* cspot = bench->find_child("trigger_cspot");
    bool listed = false;
    for (const std::string& n : cs_chara::sit_array) listed = listed || n == bench->name;
    if (!listed && !cspot) {
        c->f_sit();
        cs_chara::behavior = "follow";
        return;
    }
    engine::vec3 goal = bench_goal(*bench, cspot);
    const bool has_goal = goal != engine::vec3(0.0f);
    // A failed sample leaves the goal as it was.
    if (has_goal && sample(goal, 1.0f)) goal = hit.position;
    const float g = engine::distance(transform().position(), goal);
    if (g < 0.2f) {
        c->f_sit();
        cs_chara::behavior = "follow";
    } else if (has_goal) {
        go(goal, g > far_walk ? run_speed : stroll_speed, 0.0f);
    }
    const std::string& n = bench->name;
    if (g < 1.3f &&
        (n == "trigger_swimring2" || n == "trigger_dolphin" || n == "trigger_bicycle") &&
        c->f_check_bench(false) == bench) {
        // go may have set a course earlier in this same call; pointing it at her own position ends
        // it before she sits.
        if (engine::nav_agent* a = agent(); a && a->enabled())
            a->set_destination(transform().position());
        c->f_sit();
        cs_chara::behavior = "follow";
    }
}

void cs_behavior::f_other() {
    const std::string& b = cs_chara::behavior;
    if (b == "walktobench") {
        if (!cs_main::bench_spot)
            cs_chara::behavior = "follow";
        else
            f_walk_to_bench();
    } else if (b == "beachup") {
        f_beach_up();
    } else if (b == "walktospot" && cs_main::walk_spot) {
        f_walk_to_spot();
    } else if (b == "walktospot" || (b == "eat" && cs_body::sit_state == posture::standing)) {
        cs_chara::behavior = "follow";
    } else if (b == "wait" || b == "hide") {
        if (agent_on()) agent_off();
    } else if (b == "swing") {
        f_swing_step();
    } else if (b == "tennis") {
        if (!tennis_net || !tennis_ball) {
            tennis_net = world().find("obj_tennis_net");
            tennis_ball = tennis_net ? tennis_net->find_child("pf_tennis_ball") : nullptr;
        } else {
            f_tennis_check();
        }
    } else if (b == "swim") {
        f_swim();
    } else if (b == "swimup") {
        f_swim_up_step();
    }
}

// With sea_level under 0.5 she counts as ashore and follows again. Until then each tick aims 3
// units toward negative z and one unit along her up, so the goal moves on with her.
void cs_behavior::f_beach_up() {
    cs_chara* c = chara();
    if (c && c->sea_level < 0.5f) {
        cs_chara::behavior = "follow";
        if (engine::object* p = player()) go(p->transform().position(), stroll_speed, 2.0f);
        return;
    }
    engine::nav_agent* a = agent();
    if (!a) return;
    const engine::vec3 ahead =
        transform().position() + engine::vec3(0.0f, 0.0f, -3.0f) + transform().up();
    a->set_enabled(true);
    a->stopping_distance = 1.0f;
    if (sample(ahead, 2.0f)) a->set_destination(hit.position);
}

// The spot's height is replaced by her own, so only the horizontal distance decides arrival, and a
// marker above or below her can still be reached.
void cs_behavior::f_walk_to_spot() {
    cs_chara* c = chara();
    engine::object* spot = cs_main::walk_spot.get();
    if (!c || !spot) return;
    const engine::vec3 here = transform().position();
    const engine::vec3 w = spot->transform().position();
    const engine::vec3 target{w.x, here.y, w.z};
    const float t = engine::distance(here, target);
    const int s = cs_chara::sit_state;
    if (posture::any_of(s, {posture::seated, posture::at_desk, posture::riding}) ||
        (s == posture::on_ground && t > 0.3f)) {
        c->f_sit();
    } else if (s == posture::standing) {
        if (t < 0.05f)
            f_arrive_at_spot(*spot);
        else
            go(target, t > far_walk ? run_speed : stroll_speed, 0.0f);
    }
}

// Uses chara() without a null test because f_walk_to_spot has checked it. What happens next is
// read from the name of the spot's parent first, and from gui_state only if no furniture name
// matches.
void cs_behavior::f_arrive_at_spot(engine::object& spot) {
    cs_chara& c = *chara();
    agent_off();
    const engine::object* up = spot.parent();
    const std::string parent = up ? up->name : std::string();
    engine::transform& w = spot.transform();
    if (parent == "trigger_bed" || parent == "trigger_deck" || parent == "trigger_chair" ||
        parent == "trigger_bench" || parent == "trigger_table" || parent == "trigger_2table") {
        cs_chara::behavior = "wait";
        c.f_bench_down();
    } else if (parent == "trigger_desk" || parent == "trigger_deskr") {
        cs_chara::behavior = "wait";
        c.f_bench_down();
        c.start_routine(c.f_start_pc());
    } else if (cs_main::gui_state == "eat") {
        // behavior stays walktospot here. The posture becomes walking_to_floor, for which
        // f_walk_to_spot has no branch, so the counted walk is left to finish.
        c.f_walkto_sit(w.position(), w.rotation());
    } else if (cs_main::gui_state == "hair_chara") {
        c.f_bench_down();
        cs_chara::behavior = "wait";
    } else if (cs_main::gui_state == "date") {
        c.f_walkto_spot(w.position(), w.rotation());
        cs_chara::behavior = "date";
    } else {
        cs_chara::behavior = "wait";
        cs_main::walk_spot.reset();
    }
}

// The seat she is parented to hangs on the body that swings, so the velocity is read from the
// seat's parent. f_swing is called when that body is slower than 0.25 and the pitch difference
// from level is under 1 degree.
void cs_behavior::f_swing_step() {
    if (cs_chara::sit_state == posture::riding && owner().parent()) {
        if (agent_on()) agent_off();
        const float pitch = engine::to_euler(transform().rotation()).x;
        engine::object* seat = owner().parent();
        auto* swing = engine::component_on<engine::rigidbody>(seat->parent());
        if (engine::delta_angle(pitch, 0.0f) < 1.0f && swing &&
            engine::magnitude(swing->velocity()) < 0.25f)
            if (cs_chara* c = chara()) c->f_swing();
    }
    if (cs_body::sit_state != posture::riding) cs_chara::behavior = "follow";
}

// Does nothing when the agent is already enabled and on the mesh, so go may call this on each tick
// without warping her. If the samples fail and there is no player, the warp goes to her own
// position.
void cs_behavior::f_navmesh_enable() {
    engine::nav_agent* a = agent();
    if (!a) return;
    if (a->enabled() && a->is_on_nav_mesh()) return;
    engine::transform& t = transform();
    const float height = t.position().y;
    const engine::vec3 here = t.position();
    engine::object* p = player();
    const engine::vec3 there = p ? p->transform().position() : here;
    engine::vec3 to = there;
    // The chain stops at the first success, so hit keeps the preferred point: around her within 1,
    // then 2 units, then around the player likewise.
    if (sample(here, 1.0f) || sample(here, 2.0f) || sample(there, 1.0f) || sample(there, 2.0f))
        to = hit.position;
    a->warp(to);
    const engine::vec3 now = t.position();
    // The warp may change her height, so only its x and z are kept, and the agent is enabled after
    // that.
    t.set_position({now.x, height, now.z});
    a->set_enabled(true);
}

void cs_behavior::f_navmesh_enable_delay() { start_routine(f_navmesh_en_delay()); }

engine::routine cs_behavior::f_navmesh_en_delay() {
    co_await engine::wait_seconds(0.1f);
    f_navmesh_enable();
}

}  // namespace game
