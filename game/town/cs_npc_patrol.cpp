// Patrols: the circuit of waypoints with crossed-arm stops, the sighting of a player who is
// undressed (or whose companion is, or who kisses), the chase, the arrest and its fine, and how
// any townsperson takes a water ball or a swung tool.
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/lookup.h"
#include "game/avatar/camera_mode.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_sfx.h"
#include "game/looks/cs_customize.h"
#include "game/town/cs_npc.h"

namespace game {

namespace {
constexpr float circuit_reach = 1.0f;      // metres from a waypoint that count as there
constexpr float patrol_speed = 1.5f;       // m/s
constexpr float chase_speed = 8.0f;        // m/s
// Must stay below circuit_reach and catch_reach, or the agent would halt before the patrol counts
// as having arrived or caught the player.
constexpr float stop_near = 0.5f;          // metres, the agent's stopping distance
constexpr float catch_reach = 2.0f;        // metres
constexpr float arrest_at_once = 3.0f;     // metres: nearer than this there is no chase
constexpr int fine = 1000;                 // yen
constexpr float arrest_spot_reach = 5.0f;  // metres of nav mesh search round the spot
// Layers left out of the mask cannot block the patrol's view.
const engine::layer_mask sight_mask = engine::all_layers_but({8, 11, 12, 13, 14, 15});

cs_main* manager() { return cs_main::manager(); }
}  // namespace

// Farther than circuit_reach from the waypoint, it sends the patrol there. Within reach, it may
// stop and moves the index on, so the next call heads for the following waypoint.
void cs_npc::f_patrol_nextwp() {
    engine::object* wp = here_wp();
    if (!wp) return;
    if (engine::distance(transform().position(), wp->transform().position()) > circuit_reach) {
        sub_behavior = "patrol";
        f_navmesh_enable();
        if (auto* face = get<cs_customize>()) face->emotion_default = "std";
        set_emotion("neutral", false);
        if (engine::nav_agent* agent = navmesh_comp.get()) {
            agent->set_destination(wp->transform().position());
            agent->stopping_distance = stop_near;
            agent->speed = patrol_speed;
        }
        f_disable_kinematic();
        return;
    }
    // f_patrol_stopwp accepts only "patrol", so the cooldown left by f_penalty_run has to end
    // before it is called.
    if (sub_behavior == "cooldown") sub_behavior = "patrol";
    // The patrol always stops at waypoint 0 and at the others half the time. With four waypoints
    // the index below runs 0, 1, 2, 3 and back to 0.
    if (next_wp == 0 || engine::random::range(0, 2) == 0) f_patrol_stopwp();
    next_wp = next_wp + 1 >= static_cast<int>(wp_array.size()) ? 0 : next_wp + 1;
}

void cs_npc::f_patrol_stopwp() {
    if (sub_behavior != "patrol") return;
    if (engine::nav_agent* agent = navmesh_comp.get()) agent->set_enabled(false);
    f_obstacle(true);
    set_emotion("crossarms", true);
    f_enable_kinematic();
    sub_behavior = "wait";
    // The stop lasts 15 to 59 seconds, the upper bound being exclusive.
    start_routine(f_patrol_start(static_cast<float>(engine::random::range(15, 60))));
}

engine::routine cs_npc::f_patrol_start(float delay) {
    co_await engine::wait_seconds(delay);
    // A chase may have begun during the wait. Without this test the timer would turn it back into
    // a patrol.
    if (sub_behavior != "wait") co_return;
    f_obstacle(false);
    sub_behavior = "patrol";
}

// Starts a chase only if the patrol is locked on the player, is walking or waiting, has a clear
// line of sight and f_check_nude returns at least 1. During a chase, an arrest or the cooldown it
// does nothing.
void cs_npc::f_check_chase() {
    if (!obj_player_dummy || obj_look_target != obj_player_dummy || look_target_lock != 1) return;
    if (sub_behavior != "patrol" && sub_behavior != "wait") return;
    const engine::object* mine = obj_h_dummy.get();
    if (!mine) return;
    auto& physics = world().system<engine::physics_world>();
    // A hit means something stands between the two, so the patrol sees nothing. Triggers do not
    // count as obstacles.
    if (physics.linecast(obj_player_dummy->transform().position(), mine->transform().position(),
                         sight_mask, engine::query_triggers::ignore))
        return;
    cs_main* m = manager();
    if (!m || m->f_check_nude() < 1) return;
    f_chase_begin();
}

void cs_npc::f_chase_setup() {
    set_emotion("neutral", false);
    sub_behavior = "chase";
    // f_penalty_run goes ahead only while this is set, so every way to an arrest must pass through
    // here first.
    cs_main::chase_agent = engine::ref<engine::object>(&owner());
    if (cs_main* m = manager()) {
        m->f_close_all();
        m->f_gui_simple();
    }
    // Set after the interface calls so that this value is the one that stands at the end.
    cs_main::gui_state = "nogui";
}

void cs_npc::f_chase_begin() {
    engine::object* player = obj_player ? obj_player.get() : world().find("obj_player");
    // With no player found, the distance is taken as 4 metres, which leads to the chase branch
    // rather than an arrest on the spot.
    const float d = player
                        ? engine::distance(transform().position(), player->transform().position())
                        : arrest_at_once + 1.0f;
    if (d < arrest_at_once) {
        // Even without a chase the setup must run before the arrest, since it registers the patrol
        // in chase_agent. The message and music are skipped.
        f_chase_setup();
        f_arrest();
        return;
    }
    // Undoes the obstacle set by a stop. f_patrol_start will not do it, as it quits once the state
    // is no longer "wait".
    f_obstacle(false);
    f_chase_setup();
    cs_main::npc_spot = obj_h_dummy;
    cs_message::f_gui_message("npcstop");
    cs_sfx::f_gui_bgm("bgm_chase");
}

void cs_npc::f_chase_step() {
    if (!obj_player) obj_player = world().find("obj_player");
    engine::object* player = obj_player.get();
    if (!player) return;
    if (engine::distance(transform().position(), player->transform().position()) < catch_reach) {
        f_arrest();
        return;
    }
    f_navmesh_enable();
    if (engine::nav_agent* agent = navmesh_comp.get()) {
        // The destination is set again on each call because the player keeps moving.
        agent->set_destination(player->transform().position());
        agent->stopping_distance = stop_near;
        agent->speed = chase_speed;
    }
    f_disable_kinematic();
}

engine::routine cs_npc::f_arrest_run() {
    f_obstacle(false);
    // Takes the patrol out of "chase" and out of reach of f_check_chase and f_hit during the three
    // seconds before the penalty.
    sub_behavior = "disable";
    if (engine::nav_agent* agent = navmesh_comp.get()) {
        // Aiming the agent at its own position before switching it off drops the rest of the chase
        // path.
        agent->set_destination(transform().position());
        agent->warp(transform().position());
        agent->set_enabled(false);
    }
    f_enable_kinematic();
    f_hand();
    if (auto* body = engine::component_on<cs_body>(obj_player)) {
        body->target_pos = engine::vec3(0.0f);
        body->target_pos_counter = 180;
    }
    cs_main::gui_state = "arrest";
    cs_message::f_gui_announce("arrested", 0);
    cs_sfx::f_bgm_stop();
    cs_sfx::f_gui_sfx("sfx_bgmend");
    co_await engine::wait_seconds(3.0f);
    f_penalty();
}

void cs_npc::f_place_player(engine::vec3 at, engine::quat facing) {
    engine::object* player = obj_player ? obj_player.get() : world().find("obj_player");
    auto* body = engine::component_on<cs_body>(player);
    if (!player) return;
    const engine::vec3 fwd = facing * engine::vec3(0, 0, 1);
    cs_body::sit_state = posture::standing;
    if (body) body->f_rb_reset();
    if (cs_camera* cam = main_camera()) cam->f_default_height();
    if (auto* rb = player->get<engine::rigidbody>()) {
        const engine::vec3 v = rb->velocity();
        // Stops sideways motion but keeps vertical speed, so a falling player goes on falling.
        rb->set_velocity(engine::vec3(0.0f, v.y, 0.0f));
    }
    // Turned half round to face the patrol: with a facing of 90 degrees the player gets 270 and
    // stands 1.5 metres in front.
    const float yaw = engine::to_euler(facing).y + 180.0f;
    player->transform().set_position_and_rotation(at + 1.5f * fwd, engine::euler(0.0f, yaw, 0.0f));
    if (auto* anim = player->get_in_children<engine::animator>()) anim->play("metarig|AAAIdle", 0);
}

void cs_npc::f_place_companion(engine::vec3 at, engine::quat facing) {
    engine::object* chara = world().find("obj_chara");
    if (!chara) return;
    const engine::vec3 fwd = facing * engine::vec3(0, 0, 1);
    const engine::vec3 right = facing * engine::vec3(1, 0, 0);
    cs_chara::behavior = "follow";
    cs_chara::sit_state = posture::standing;
    if (auto* c = chara->get<cs_chara>()) c->f_rb_reset();
    if (auto* anim = chara->get_in_children<engine::animator>()) anim->play("metarig|AAAIdle", 0);
    const float yaw = engine::to_euler(facing).y + 100.0f;
    // For a spot at the origin facing +z, the companion lands at (-0.9, 0, 1.5), beside the player
    // at (0, 0, 1.5).
    chara->transform().set_position_and_rotation(at + 1.5f * fwd - 0.9f * right,
                                                 engine::euler(0.0f, yaw, 0.0f));
    if (auto* agent = chara->get<engine::nav_agent>()) {
        // The agent is switched on only to take the new position as its own, and is left off
        // afterwards.
        agent->set_enabled(true);
        agent->set_destination(chara->transform().position());
        agent->warp(chara->transform().position());
        agent->set_enabled(false);
    }
}

engine::routine cs_npc::f_penalty_run() {
    // Cleared just below, before the first wait, so a second call finds it empty and the fine is
    // charged once per chase.
    if (!cs_main::chase_agent) co_return;
    sub_behavior = "disable";
    cs_main::chase_agent.reset();
    engine::object* spot = obj_wp ? obj_wp->find_child("arrest_spot") : nullptr;
    // Without its spot the patrol fines where it stands.
    const engine::transform& s = spot ? spot->transform() : transform();
    // Copied because without a spot s refers to the patrol's own transform, which is moved a few
    // lines down.
    const engine::vec3 s_pos = s.position();
    const engine::quat s_rot = s.rotation();
    const engine::nav_hit h =
        world().system<engine::nav_world>().sample_position(s_pos, arrest_spot_reach);
    // Only the patrol is moved to the nav mesh point; player and companion are placed from the
    // spot itself.
    const engine::vec3 at = h.found ? h.position : s_pos;
    transform().set_position_and_rotation(at, s_rot);
    if (engine::nav_agent* agent = navmesh_comp.get()) {
        agent->warp(at);
        agent->set_destination(at);
        agent->set_enabled(false);
    }
    next_wp = 0;
    set_emotion("crossarms", false);
    f_enable_kinematic();
    f_fix_height();
    f_place_player(s_pos, s_rot);
    f_place_companion(s_pos, s_rot);
    co_await engine::end_of_frame();
    if (cs_main* m = manager()) {
        m->f_triggers_reset();
        m->f_close_all();
        m->f_gui_simple();
    }
    cs_main::gui_state = "arrest";
    if (cs_camera* cam = main_camera())
        cam->f_camera_lock(camera_mode::conversation,
                           engine::ref<engine::object>(spot ? spot : &owner()));
    cs_main::npc_spot = obj_h_dummy;
    cs_message::f_gui_message("npcarrest");
    co_await engine::wait_seconds(1.5f);
    cs_main::f_money_update(-fine);
    if (cs_main* m = manager()) m->f_obtain_simple("90101");
    // f_check_chase and f_hit ignore this state, so no new chase starts until f_patrol_nextwp sets
    // "patrol" again.
    sub_behavior = "cooldown";
}

void cs_npc::f_hit() {
    if (cs_main::vr != 0) return;
    if (behavior != "patrol") {
        cs_main::npc_spot = obj_h_dummy;
        cs_message::f_gui_message("npcwgun");
        return;
    }
    // A patrol already chasing or arresting is left alone, so a hit cannot restart the chase.
    // Unlike a sighting, a hit needs no check of the player's state.
    if (sub_behavior == "patrol" || sub_behavior == "wait") f_chase_begin();
}

void cs_npc::on_collision_enter(const engine::collision& c) {
    engine::object* other = c.game_object.get();
    // The test for a destroyed ball keeps one ball from counting twice if it touches more than
    // once before it is gone.
    if (!other || other->name != "obj_wball" || other->is_destroyed()) return;
    world().destroy(other);
    f_hit();
}

}  // namespace game
