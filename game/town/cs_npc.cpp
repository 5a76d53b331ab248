/*
 * Sets up a townsperson from its role and drives it along its waypoints. f_initialize finds the
 * parts, places the agent on the nav mesh and calls f_role_setup, which seats it, stands it still
 * or gives it a first waypoint. From then on sub_behavior is the shared state: f_visitor_nextwp
 * sets "walk", f_walk_step turns that into "rotate" on arrival, and f_rotate_step starts the stop
 * routine of the waypoint. Physics steps count idle_counter down to time poses and bites, while
 * two once-a-second routines watch the player and the doors. A talk parks sub_behavior in
 * sub_behavior_rem until f_npc_restore_run puts it back.
 */
#include "game/town/cs_npc.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/lookup.h"
#include "game/avatar/cs_body.h"
#include "game/companion/cs_behavior.h"
#include "game/companion/cs_chara.h"
#include "game/companion/cs_walk.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_ico_alert.h"
#include "game/dialogue/cs_ref.h"
#include "game/dialogue/cs_sfx.h"
#include "game/interaction/cs_action.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/town/cs_npc_create.h"
#include "game/world/cs_door.h"

namespace game {

namespace {
constexpr float arrive_distance = 0.2f;  // metres: the walk ends here
constexpr float stuck_near = 1.5f;       // metres: unchanged this near counts as arrived
constexpr int stuck_frames = 31;         // frames between stuck tests
constexpr float at_waypoint = 0.3f;      // metres: asked to walk this near, it stops at once
constexpr float walk_speed = 1.5f;       // m/s
constexpr float run_speed = 5.0f;        // m/s
constexpr float fall_limit = 1.5f;       // metres of height in one frame
constexpr float door_reach = 0.95f;      // metres round the point 0.5 above the feet
constexpr int walkable_area = 1;         // nav area mask of the walkable ground
constexpr engine::vec3 head_dummy_at{0.0f, 0.0009f, 0.00045f};  // on the head bone, local

bool asleep(int code) { return code == posture::deck_chair || code == posture::in_bed; }

// These roles go through the walk, rotate and move steps of on_update; a patrol and the waitress
// have steps of their own there.
bool is_walker(const std::string& role) {
    return role == "visitor" || role == "route" || role == "customer" || role == "school";
}

// Round to 0.01 with halves to the even neighbour.
float round_cm(float d) { return std::nearbyint(d * 100.0f) / 100.0f; }
}  // namespace

// A townsperson without cs_clothes counts as empty-handed.
bool cs_npc::hand_empty() const {
    const auto* clothes = get<cs_clothes>();
    return !clothes || !clothes->obj_hold;
}

// Null both for an index outside the list and for a waypoint object that no longer exists, so
// callers have to test the result.
engine::object* cs_npc::here_wp() const {
    if (next_wp < 0 || next_wp >= static_cast<int>(wp_array.size())) return nullptr;
    return wp_array[static_cast<std::size_t>(next_wp)].get();
}

void cs_npc::play(const std::string& state, int layer) {
    if (engine::animator* a = animator_comp.get()) a->play(state, layer);
}

void cs_npc::cross_fade(const std::string& state, float seconds, int layer) {
    if (engine::animator* a = animator_comp.get()) a->cross_fade_fixed(state, seconds, layer);
}

void cs_npc::sound(const std::string& id) {
    engine::audio_source* src = audio_src.get();
    cs_sfx* bank = cs_sfx::bank();
    if (!src || !bank) return;
    if (auto clip = bank->clip(id)) src->play_one_shot(clip, 1.0f);
}

void cs_npc::set_talk_key(const std::string& key) {
    if (auto* spot = engine::component_on<cs_action>(obj_h_dummy)) spot->message = key;
}

void cs_npc::set_emotion(const std::string& id, bool as_default) {
    auto* face = get<cs_customize>();
    if (!face) return;
    if (as_default) face->emotion_default = id;
    face->f_emotion(id);
}

void cs_npc::f_obstacle(bool on) { engine::set_active(obj_obstacle, on); }

// The carve flag is set before the object is switched on, so the obstacle becomes active with the
// new setting already in place.
void cs_npc::f_obstacle_carve(bool on, bool carve) {
    if (auto* ob = engine::component_on<engine::nav_obstacle>(obj_obstacle)) ob->carve = carve;
    f_obstacle(on);
}

// Whichever of on_enable and on_start comes first does the set-up; initialised_ makes the other
// one do nothing.
void cs_npc::on_enable() {
    if (!animator_comp && !initialised_) f_initialize();
}

void cs_npc::on_start() {
    if (!animator_comp && !initialised_) f_initialize();
}

void cs_npc::f_enable_kinematic() {
    engine::rigidbody* rb = rb_comp.get();
    if (!rb) return;
    rb->is_kinematic = true;
    rb->collision_detection = engine::collision_detection_mode::continuous_speculative;
    rb->interpolation = engine::rigidbody_interpolation::none;
}

void cs_npc::f_disable_kinematic() {
    engine::rigidbody* rb = rb_comp.get();
    if (!rb) return;
    rb->is_kinematic = false;
    rb->collision_detection = engine::collision_detection_mode::continuous_dynamic;
    rb->interpolation = engine::rigidbody_interpolation::interpolate;
}

// Needs a cs_ref on the owner, which f_initialize checks before the call. It has to run before the
// face and clothes are initialised there, because it fills the values they are built from. An id
// outside the roster leaves the defaults as they were.
void cs_npc::f_story_girl() {
    const cs_ref* marker = get<cs_ref>();
    const int r = marker->ref_id;
    if (r < 0 || r >= static_cast<int>(cs_main::girls.size())) {
        engine::log::warn("townsperson ", owner().name, ": no girl ", r, " in the roster");
        return;
    }
    const gstats& g = cs_main::girls[static_cast<std::size_t>(r)];
    npc_name = g.name;
    if (auto* face = get<cs_customize>()) {
        face->bscale = g.bscale;
        face->hair = g.hair;
        face->hcolor = g.hcolor;
        face->eyes_default = g.eyes;
        face->mouth_default = g.mouth;
        face->emotion_default = g.emotion;
    }
    set_talk_key(g.message);
    // This is a copy: bites taken later change the townsperson's own array and leave the roster
    // entry alone.
    clothes_array = g.equip;
}

void cs_npc::f_find_parts() {
    const engine::object& me = owner();
    head_bone = me.find_child("body/metarig/hips/spine/chest/neck/head");
    chest_bone = me.find_child("body/metarig/hips/spine/chest");
    mesh_body = me.find_child("body/mesh_body");
    if (!head_bone) engine::log::warn("townsperson ", me.name, ": no head bone");
    if (engine::object* ob = me.find_child("obj_obstacle")) {
        obj_obstacle = ob;
        ob->set_active(false);
    }
    auto* spot = engine::component_on<cs_action>(obj_h_dummy);
    if (spot) spot->parent_obj = engine::ref<engine::object>(&owner());
    if (engine::object* dummy = obj_h_dummy.get(); dummy && head_bone) {
        // Hung on the head bone, the marker follows the animation, and with it the talk spot and
        // the place where f_ico_spawn puts icons. Its local position and rotation are set after
        // the new parent, since they are relative to it.
        dummy->set_parent(head_bone.get(), false);
        dummy->transform().set_local_position(head_dummy_at);
        dummy->transform().set_local_rotation(engine::identity_quat());
    }
}

void cs_npc::f_initialize() {
    // Set before the early return below, so a townsperson that is switched off here is not set up
    // a second time by on_start.
    initialised_ = true;
    const cs_ref* marker = get<cs_ref>();
    // The girl who is now the companion (player.gfref) must not stand in town as well, so her
    // townsperson is switched off before any routine starts. A marker equal to created_girl is let
    // through even if the ids match.
    if (marker && marker->ref_id != created_girl && marker->ref_id == cs_main::player.gfref) {
        owner().set_active(false);
        return;
    }
    if (marker) f_story_girl();
    auto* face = get<cs_customize>();
    auto* clothes = get<cs_clothes>();
    if (face) face->f_initialize();
    if (clothes) clothes->f_initialize();
    if (face) face->f_body_rebuild();
    if (clothes) clothes->f_clothes_update();

    wp_array.clear();
    if (engine::object* all = obj_wp ? obj_wp->find_child("all_wp") : nullptr)
        for (engine::object* c : all->children()) wp_array.emplace_back(c);

    obj_player = world().find("obj_player");
    if (auto* body = engine::component_on<cs_body>(obj_player))
        obj_player_dummy = body->obj_h_dummy;
    animator_comp = owner().get_in_children<engine::animator>();
    rb_comp = get<engine::rigidbody>();
    navmesh_comp = get<engine::nav_agent>();
    if (engine::nav_agent* agent = navmesh_comp.get(); agent && navmesh_activate) {
        // Switched off first because f_navmesh_enable returns at once for an agent that is already
        // enabled and on the mesh, and the placing has to happen here.
        agent->set_enabled(false);
        f_navmesh_enable();
    }
    start_routine(f_check_player());
    f_find_parts();

    const engine::vec3 p = transform().position();
    has_hold = f_check_hold();
    bscale = face ? face->bscale : 0.0f;
    if (engine::nav_agent* agent = navmesh_comp.get(); agent && navmesh_activate) agent->warp(p);
    f_fix_height();
    // Taken after the warp and the height fix, so f_height_watch does not mistake those moves for
    // a fall.
    rem_y = transform().position().y;
    f_role_setup();
    start_routine(f_saccade());
}

// Swaps the agent for the obstacle, so the townsperson blocks the way instead of walking;
// f_navmesh_enable makes the opposite swap.
void cs_npc::f_stand_still() {
    if (engine::nav_agent* agent = navmesh_comp.get()) agent->set_enabled(false);
    f_obstacle(true);
    set_emotion("crossarms", true);
    f_enable_kinematic();
}

// Comes late in f_initialize because it needs the waypoint list, the agent and the face to be
// ready. A role with no branch here, such as the default "disable", gets no seat and no walk.
void cs_npc::f_role_setup() {
    if (behavior == "sit") {
        f_bench_simple();
    } else if (behavior == "deck") {
        f_deck_simple();
        if (auto* face = get<cs_customize>()) face->emotion_default = "sleep";
    } else if (behavior == "desk") {
        f_desk_simple();
    } else if (behavior == "swimring") {
        f_swimring_simple();
    } else if (behavior == "waitress") {
        if (auto* face = get<cs_customize>()) face->emotion_default = "foldarms";
        f_serve_stop();
    } else if (behavior == "patrol") {
        start_routine(f_open_door());
        sub_behavior = "patrol";
        set_emotion("crossarms", true);
        next_wp = 1;
        f_patrol_stopwp();
    } else if (behavior == "teacher0") {
        transform().set_position(transform().position() + engine::vec3(0, shoes_offset, 0));
        f_stand_still();
    } else if (behavior == "teacher1" || behavior == "teacher2") {
        f_stand_still();
    } else if (is_walker(behavior)) {
        if (behavior == "visitor") {
            f_array_shuffle(wp_array);
            next_wp = 0;
        } else if (behavior == "school") {
            start_routine(f_open_door());
            next_wp = std::max(start_wp, 0);
        } else if (behavior == "customer") {
            next_wp = npc_wp_id;
        } else {
            next_wp = 1;
        }
        // The starting index may lie past the list, as f_visitor_nextwp brings it into range: a
        // route with a single waypoint starts with next_wp 1, which is above the last index 0 and
        // wraps to 0.
        f_visitor_nextwp(false);
    }
}

void cs_npc::f_array_shuffle(std::vector<obj_ref>& array) {
    // The last entry keeps its place, because i starts one below it and j never exceeds i. With
    // five waypoints i runs 3, 2, 1 and index 4 is untouched; lists of two or fewer are left as
    // they are.
    for (int i = static_cast<int>(array.size()) - 2; i >= 1; --i) {
        const int j = engine::random::range(0, i);
        std::swap(array[static_cast<std::size_t>(i)], array[static_cast<std::size_t>(j)]);
    }
}

bool cs_npc::f_check_hold() {
    const auto* clothes = get<cs_clothes>();
    const engine::object* held = clothes ? clothes->obj_hold.get() : nullptr;
    if (!held) return false;
    const std::string& n = held->name;
    return n == "obj_phone" || n == "pf_phone2" || n == "obj_book_hold" || n == "obj_pencil";
}

// Puts the agent back on the mesh near where the body stands. It does nothing if the agent is
// already enabled there, so a caller that wants a fresh placing has to disable the agent first.
void cs_npc::f_navmesh_enable() {
    engine::nav_agent* agent = navmesh_comp.get();
    if (!agent) return;
    if (agent->enabled() && agent->is_on_nav_mesh()) return;
    f_obstacle_carve(false, false);
    // The height is kept because the warp may change it; it is written back before the agent is
    // enabled.
    const float h = transform().position().y;
    const engine::vec3 p = transform().position();
    const auto& nav = world().system<engine::nav_world>();
    // The search widens from 1.5 to 3 metres, then tries 2 metres round the player. If that fails
    // too, the warp goes to the player's own position, or to the starting point when there is no
    // player.
    hit = nav.sample_position(p, 1.5f);
    if (!hit.found) hit = nav.sample_position(p, 3.0f);
    engine::vec3 to = obj_player ? obj_player->transform().position() : p;
    if (!hit.found && obj_player) hit = nav.sample_position(to, 2.0f);
    if (hit.found) to = hit.position;
    agent->warp(to);
    engine::vec3 back = transform().position();
    back.y = h;
    transform().set_position(back);
    agent->set_enabled(true);
}

void cs_npc::on_fixed_update() {
    if (!initialised_) return;
    if (asleep(sit_state)) f_ico_spawn("zzz");
    if (idle_counter > 0) --idle_counter;
    if (idle_counter == 0 && !f_eat_bite()) f_customer_eat();
    // Tested again because a bite sets idle_counter to 200 or more: after one, no idle pose is
    // started over the eating animation.
    if (idle_counter == 0) f_idle_schedule();
}

// Alternates between pose and rest: a running pose is stopped and followed by 300 to 700 physics
// steps of rest, otherwise a new pose starts and is given 150 to 250 steps.
void cs_npc::f_idle_schedule() {
    if (idle_state != 0) {
        idle_counter = engine::random::range(300, 700);
        f_idle_stop();
    } else if (behavior == "patrol" && obj_look_target && obj_look_target == obj_player_dummy) {
        idle_counter = engine::random::range(150, 250);  // watching the player, no pose
    } else {
        idle_counter = engine::random::range(150, 250);
        f_idle_begin(asleep(sit_state) ? "sleep" : "free");
    }
}

namespace {
// A field of an item value read as a count: digits only, "0" in front, anything else 0.
int item_field(const std::string& value, int index, int fallback) {
    // Fields are parted by slashes and counted from 0, so in "30012/80/2" index 1 gives 80 and
    // index 2 gives 2. A field that is absent gives the fallback, while one that is present but
    // empty gives 0 through the "0" in front.
    std::size_t begin = 0;
    for (int i = 0; i < index; ++i) {
        begin = value.find('/', begin);
        if (begin == std::string::npos) return fallback;
        ++begin;
    }
    const std::size_t end = value.find('/', begin);
    const std::string field =
        "0" + value.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    // The length limit keeps std::stoi from overflowing: nine characters including the leading
    // zero are at most 99999999, which fits an int.
    if (!std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        field.size() > 9)
        return 0;
    return std::stoi(field);
}

const char* bite_state(const std::string& held) {
    for (const char* n : {"obj_cola", "obj_ikayaki", "obj_pet_open", "obj_icecream",
                          "obj_icecream1", "obj_crepe", "obj_crepe1", "obj_kakigoori", "obj_mikan"})
        if (held == n) return "metarig|DrinkCup";
    for (const char* n : {"obj_taiyaki", "obj_onigiri", "obj_pocky", "obj_yakibox", "obj_jar"})
        if (held == n) return "metarig|EatTaiyaki";
    return "metarig|EatOrange";
}

// Items named here get a head pitch target of -10 degrees during a bite; other items get 10.
bool head_goes_down(const std::string& held) {
    return held == "obj_pet_open" || held == "obj_icecream1" || held == "obj_banana" ||
           held == "obj_ikayaki";
}
}  // namespace

// One bite of what the hand holds; false when nothing was eaten.
bool cs_npc::f_eat_bite() {
    auto* clothes = get<cs_clothes>();
    const engine::object* held = clothes ? clothes->obj_hold.get() : nullptr;
    if (!held) return false;
    // The hand slot holds a five-character id, then "/" and q, then "/" and the bites left. A bare
    // "30012" stands for q 100 and 3 bites, so successive calls write "30012/100/2", "30012/100/1"
    // and "30012/100/0"; the fourth finds 0 left and empties the hand.
    std::string& slot = clothes_array[hand_slot];
    const std::string category = slot == "0" ? "0" : slot.substr(0, 3);
    // The hand may hold something that is not eaten, such as a phone, so the first three
    // characters of the slot decide.
    if (category != "300" && category != "310") return false;
    int q = 100;
    int n = 3;
    if (slot.size() > 5) {
        q = item_field(slot, 1, q);
        n = item_field(slot, 2, n);
    }
    if (n < 1) {
        slot = "0";
        clothes->f_change_hold("0");
        // With the reference cleared, hand_empty and the next bite see an empty hand at once.
        clothes->obj_hold.reset();
        return false;
    }
    slot = slot.substr(0, 5) + "/" + std::to_string(q) + "/" + std::to_string(n - 1);
    play(bite_state(held->name), 1);
    if (obj_look_target) look_target_lock = 1;
    idle_state = 2;
    chest_rot_target = engine::vec3(0.0f);
    head_rot_target = engine::vec3(head_goes_down(held->name) ? -10.0f : 10.0f, 0.0f, 0.0f);
    // The counter spaces the bites, since the next one is tried when it runs out. The pose itself
    // is ended by the two-second delayed stop below.
    idle_counter = engine::random::range(200, 220);
    start_routine(f_food_sfx(category));
    start_routine(f_idle_stop_delay(2.0f));
    return true;
}

// Sends the walker to the waypoint at next_wp. It never moves on to the following one: it only
// pulls the index into range, so calling it again retries the same waypoint.
void cs_npc::f_visitor_nextwp(bool run) {
    // Routines call this after a wait, by which time the townsperson may be gone, in a talk or
    // seated; none of these may start a walk.
    if (is_destroyed() || sub_behavior == "npctalk" || sit_state != posture::standing) return;
    if (wp_array.empty()) {
        sub_behavior = "wait";
        return;
    }
    const int last = static_cast<int>(wp_array.size()) - 1;
    // Past the end a route begins again while other roles stay on the last waypoint: with five
    // waypoints, index 5 becomes 0 for a route and 4 otherwise.
    if (next_wp > last) next_wp = behavior == "route" ? 0 : last;
    if (next_wp < 0) next_wp = 0;
    engine::object* wp = here_wp();
    if (!wp) {
        engine::log::warn("townsperson ", owner().name, ": waypoint ", next_wp, " is gone");
        sub_behavior = "wait";
        return;
    }
    if (engine::distance(transform().position(), wp->transform().position()) < at_waypoint) {
        if (behavior == "customer")
            f_customer_stopwp();
        else
            f_visitor_stopwp();
        return;
    }
    sub_behavior = "walk";
    // The agent has to be enabled on the mesh before it is given a destination further down.
    f_navmesh_enable();
    const auto& nav = world().system<engine::nav_world>();
    // A waypoint may stand off the mesh, so the goal is the nearest walkable point within 5
    // metres. f_walk_step measures its distance to that point, not to the waypoint.
    const engine::nav_hit h = nav.sample_position(wp->transform().position(), 5.0f, walkable_area);
    engine::nav_agent* agent = navmesh_comp.get();
    if (!h.found) {
        engine::log::warn("townsperson ", owner().name, ": no walkable ground by waypoint ",
                          wp->name);
        // "walk" was set above, so it has to be taken back; otherwise f_walk_step would go on with
        // the destination of an earlier walk.
        sub_behavior = "wait";
        return;
    }
    navmesh_dest = h.position;
    if (agent) {
        agent->set_destination(navmesh_dest);
        agent->stopping_distance = at_waypoint;
        agent->speed = run ? run_speed : walk_speed;
    }
    f_disable_kinematic();
}

// Swaps the route and goes back to its first waypoint without starting to walk; the caller follows
// with f_visitor_nextwp. A null route or one without "all_wp" leaves the list empty, which makes
// that call settle on "wait".
void cs_npc::f_assignwp(obj_ref new_wp) {
    obj_wp = new_wp;
    wp_array.clear();
    if (engine::object* all = obj_wp ? obj_wp->find_child("all_wp") : nullptr)
        for (engine::object* c : all->children()) wp_array.emplace_back(c);
    next_wp = 0;
}

void cs_npc::on_update() {
    if (!initialised_) return;
    // Comes before the walk step because it also advances nav_counter, which the stuck test reads
    // in the same frame.
    f_footsteps();
    f_height_watch();
    if (behavior == "patrol") {
        if (sub_behavior == "patrol" || sub_behavior == "cooldown")
            f_patrol_nextwp();
        else if (sub_behavior == "chase")
            f_chase_step();
    }
    if (behavior == "waitress") f_waitress_step();
    if (!is_walker(behavior)) return;
    if (sub_behavior == "walk")
        f_walk_step();
    else if (sub_behavior == "rotate")
        f_rotate_step();
    else if (sub_behavior == "move")
        f_move_step();
}

void cs_npc::f_footsteps() {
    engine::audio_source* steps = audio_fsteps.get();
    if (behavior == "sit" || !steps) return;
    // Runs 0 to 30 and starts over, so the stuck test comes up once in 31 frames.
    nav_counter = nav_counter + 1 >= stuck_frames ? 0 : nav_counter + 1;
    static const std::string idle = "idle";
    const std::string* state = &idle;
    if (sub_behavior != "wait")
        if (const auto* walk = walk_lookup_.on(owner())) state = &walk->walk_state;
    // The is_playing tests keep the sound from being restarted each frame. A townsperson that
    // waits or has no cs_walk counts as idle and is silent.
    if (*state != "idle") {
        if (!steps->is_playing()) steps->play();
    } else if (steps->is_playing()) {
        steps->stop();
    }
    steps->pitch = *state == "run" ? 2.0f : 1.5f;
}

void cs_npc::f_height_watch() {
    engine::nav_agent* agent = navmesh_comp.get();
    if (!agent || !agent->is_active_and_enabled()) return;
    engine::vec3 p = transform().position();
    // A change of more than 1.5 metres since the last check is undone: from 0.0 to -2.0 the body
    // goes back to 0.0 and the agent is placed anew. It is disabled first, or f_navmesh_enable
    // could return without doing anything.
    if (std::abs(p.y - rem_y) > fall_limit) {
        p.y = rem_y;
        transform().set_position(p);
        agent->set_enabled(false);
        f_navmesh_enable();
    }
    rem_y = transform().position().y;
}

void cs_npc::f_walk_step() {
    // Rounding lets the distance be compared with == below and hides small jitter: 0.304 and 0.298
    // both become 0.30.
    const float d = round_cm(engine::distance(transform().position(), navmesh_dest));
    engine::nav_agent* agent = navmesh_comp.get();
    if (d < arrive_distance) {
        f_enable_kinematic();
        if (agent) agent->set_enabled(false);
        sub_behavior = "rotate";
        return;
    }
    if (nav_counter != stuck_frames - 1) return;
    // Compares with the distance at the previous test. 0.30 both times counts as arrived, which
    // covers an agent that halts at its stopping distance of 0.3, short of arrive_distance. 4.00
    // both times means it is stuck, so the path is dropped and the same waypoint tried again. A
    // changed distance is just remembered.
    if (d < stuck_near && d == nav_remember) {
        if (agent) agent->set_enabled(false);
        sub_behavior = "rotate";
    } else if (d != nav_remember) {
        nav_remember = d;
    } else {
        if (agent) agent->reset_path();
        f_visitor_nextwp(false);
    }
}

void cs_npc::f_rotate_step() {
    engine::object* wp = here_wp();
    if (!wp) {
        sub_behavior = "wait";
        return;
    }
    const engine::quat want = wp->transform().rotation();
    const engine::quat now = transform().rotation();
    if (engine::angle(now, want) > 1.0f) {
        // Turns a tenth of the remaining angle per frame, so 90 degrees takes about 43 frames to
        // fall under 1. Keeping just the yaw holds the body upright.
        const engine::quat turned = engine::slerp(now, want, 0.1f);
        transform().set_rotation(engine::euler(0.0f, engine::to_euler(turned).y, 0.0f));
        return;
    }
    // sub_behavior is still "rotate" here, so the stop routine has to change it; as long as it
    // does not, this step starts the routine again.
    if (behavior == "customer")
        f_customer_stopwp();
    else
        f_visitor_stopwp();
}

void cs_npc::f_move_step() {
    if (target_pos == engine::vec3(0.0f)) return;
    // lerp_time grows by 0.25 a second and is used as a share of the distance still left. Started
    // from 0, it reaches 1 after four seconds and puts the body exactly on the target.
    lerp_time += engine::time::delta() * 0.25f;
    const engine::vec3 p = transform().position();
    transform().set_position(p + (target_pos - p) * std::min(lerp_time, 1.0f));
    transform().set_rotation(engine::slerp(transform().rotation(), target_rot, 0.1f));
}

engine::routine cs_npc::f_returnwp_run(float delay) {
    if (delay > 0.0f) co_await engine::wait_seconds(delay);
    // Picks the waypoint to leave by: with five waypoints a customer gets index 4 and a classmate
    // or visitor index 3. Other roles keep the one they have.
    const int count = static_cast<int>(wp_array.size());
    if (behavior == "customer")
        next_wp = count - 1;
    else if (behavior == "school" || behavior == "visitor")
        next_wp = std::max(count - 2, 0);
    // f_visitor_nextwp refuses anyone who is not standing, so a seated townsperson gets up first,
    // with next_wp already chosen.
    if (sit_state != posture::standing) {
        f_bench_up();
        co_return;
    }
    sub_behavior = "walk";
    f_navmesh_enable();
    f_disable_kinematic();
    f_visitor_nextwp(false);
}

engine::routine cs_npc::f_check_player() {
    for (;;) {
        co_await engine::wait_seconds(1.0f);
        if (obj_player_dummy && sight_dist > 0.0f) {
            const float d =
                engine::distance(transform().position(), obj_player_dummy->transform().position());
            if (d < sight_dist) {
                obj_look_target = obj_player_dummy;
                // An idle pose holds the head and so the lock the sighting needs: a patrol
                // that had the player in sight during a pose would never see them at all.
                if (behavior == "patrol" && idle_state == 1) f_idle_stop();
            } else if (obj_look_target && obj_look_target == obj_player_dummy) {
                // Clears the target just when it is the player, so something else being looked at
                // is left alone.
                obj_look_target.reset();
                look_target_lock = 0;
                f_idle_stop();
            }
        }
        // Comes after the sighting test to override it: a sleeper must not look at a player who
        // has come near.
        if (asleep(sit_state)) {
            obj_look_target.reset();
            look_target_lock = 0;
        }
        if (behavior == "patrol") f_check_chase();
        // The clock is held during a talk, so a role does not change in the middle of one.
        if (sub_behavior != "npctalk") f_school_clock();
    }
}

void cs_npc::f_school_clock() {
    const float t = cs_main::player.timecount;
    if (behavior == "teacher1" || behavior == "teacher2") {
        if (t > 9.0f && t < 11.0f) {
            set_talk_key(behavior == "teacher2" ? "npcteacher2" : "npcteacher1");
        } else if (t >= 11.0f) {
            // Changing the role makes this happen once, since the teacher test no longer matches
            // afterwards. A teacher at 10.5 still has the lesson talk; at 11.0 the patrol begins.
            behavior = "patrol";
            sub_behavior = "patrol";
            f_patrol_stopwp();
            set_talk_key("npcpatrol");
        }
        return;
    }
    engine::object* parent = owner().parent();
    if (behavior != "school" || t < 11.0f || !parent) return;
    // From 11 on a classmate becomes a visitor and leaves. Class 3 is given the sports exit route
    // from its first waypoint; the others use their own list after a random delay of at most five
    // seconds, so they do not set off together.
    behavior = "visitor";
    sub_behavior = "wait";
    const auto* spawner = engine::component_on<cs_npc_create>(parent->parent());
    if (spawner && spawner->school_class == 3) {
        f_assignwp(world().find("wp_sports_exit"));
        f_visitor_nextwp(false);
    } else {
        f_returnwp(engine::random::range(0, 5));
    }
}

engine::routine cs_npc::f_open_door() {
    // Declared outside the loop so its storage is used again at each check. Doors are looked for
    // while sub_behavior is "walk" or "chase"; in "patrol" the routine just waits.
    std::vector<engine::collider*> near;
    for (;;) {
        if (sub_behavior == "chase" || sub_behavior == "walk") {
            auto& physics = world().system<engine::physics_world>();
            physics.overlap_sphere(transform().position() + engine::vec3(0, 0.5f, 0), door_reach,
                                   near);
            for (engine::collider* c : near) {
                auto* door = c->owner().get<cs_door>();
                if (!door || (door->door_state != 0 && door->door_state != 3) ||
                    door->move_target == 0.0f || door->door_lock != "0")
                    continue;
                sound("sfx_door");
                door->f_door();
            }
        }
        co_await engine::wait_seconds(1.0f);
    }
}

void cs_npc::f_ico_spawn(const std::string& kind) {
    engine::object* icon = pf_ico_alert.get();
    if (!icon) return;
    // Counts calls and wraps after 25, with an icon possible just at 5. A sleeper calls this each
    // physics step and so shows at most one icon in 26 steps, and chance drops some of those.
    ico_spawn_counter = ico_spawn_counter >= 25 ? 0 : ico_spawn_counter + 1;
    if (kind != "heart" && kind != "bubble" && kind != "zzz") return;
    if (ico_spawn_counter != 5 || engine::random::range(0, 2) != 1) return;
    const engine::vec3 head =
        obj_h_dummy ? obj_h_dummy->transform().position() : transform().position();
    const engine::vec3 at = head + engine::vec3(engine::random::range(-0.1f, 0.1f), 0.2f,
                                                engine::random::range(-0.1f, 0.1f));
    engine::object* made = world().instantiate(*icon, at, transform().rotation());
    if (auto* alert = engine::component_on<cs_ico_alert>(made)) alert->kind = kind;
}

// "npctalk" matches no step in on_update and makes f_visitor_nextwp return, which holds the walk.
// Each call needs its f_npc_restore before the next one: a second call in a row would save
// "npctalk" as the state to go back to.
void cs_npc::f_npc_disable() {
    sub_behavior_rem = sub_behavior;
    sub_behavior = "npctalk";
    if (engine::nav_agent* agent = navmesh_comp.get()) agent->set_enabled(false);
    if (sit_state == posture::standing) f_disable_kinematic();
    f_obstacle_carve(true, true);
    if (auto* ob = engine::component_on<engine::nav_obstacle>(obj_player)) ob->carve = true;
}

engine::routine cs_npc::f_npc_restore_run() {
    f_obstacle_carve(false, false);
    if (auto* ob = engine::component_on<engine::nav_obstacle>(obj_player)) ob->carve = false;
    co_await engine::wait_seconds(0.1f);
    // Has to be put back before the calls below, because f_visitor_nextwp returns at once while
    // the state is "npctalk". Until here the townsperson stays held, even with the obstacles
    // already cleared.
    sub_behavior = sub_behavior_rem;
    if (behavior == "school" || behavior == "visitor" || behavior == "route") {
        f_visitor_nextwp(false);
    } else if (behavior == "patrol") {
        f_patrol_nextwp();
    } else if (behavior == "teacher1" || behavior == "teacher2") {
        f_stand_still();
    }
}

// Replaces this townsperson with the companion on the same spot. player.gfref must already name
// this girl, otherwise nothing happens.
void cs_npc::f_npc_chara() {
    const cs_ref* marker = get<cs_ref>();
    const int gf = cs_main::player.gfref;
    if (!marker || marker->ref_id != gf || gf < 0 || gf >= static_cast<int>(cs_main::girls.size()))
        return;
    if (auto* ob = engine::component_on<engine::nav_obstacle>(obj_player)) ob->carve = false;
    owner().set_active(false);
    cs_main* m = cs_main::manager();
    engine::object* chara = m ? m->obj_chara.get() : nullptr;
    gstats& girl = cs_main::girls[static_cast<std::size_t>(gf)];
    // Cleared in the roster, so what she held in town does not come along with her.
    girl.equip[hand_slot] = "0";
    if (!chara) {
        engine::log::warn("townsperson ", owner().name, ": no companion to hand over to");
        return;
    }
    const engine::vec3 fwd = transform().forward();
    engine::vec3 at = transform().position();
    // Shifts the companion off the seat: 2 metres ahead of a deck chair, half a metre ahead of a
    // bench, 1 metre behind a desk place.
    if (sit_state == posture::deck_chair)
        at += 2.0f * fwd;
    else if (sit_state == posture::seated)
        at += 0.5f * fwd;
    else if (sit_state == posture::at_desk)
        at -= fwd;
    chara->transform().set_position_and_rotation(at, transform().rotation());
    // The agent stays off while the companion is moved and reset; f_navmesh_enable at the end puts
    // it on the mesh at the new place.
    if (auto* agent = chara->get<engine::nav_agent>()) agent->set_enabled(false);
    chara->set_active(true);
    // The id and the offsets are written before f_initialize_reset, so the reset already finds the
    // new girl's values.
    if (auto* ref = chara->get<cs_ref>()) ref->ref_id = gf;
    if (auto* c = chara->get<cs_chara>()) {
        c->shoes_offset = shoes_offset;
        c->scale_offset = scale_offset;
        c->f_initialize_reset();
    }
    girl.food = static_cast<float>(engine::random::range(30, 50));
    girl.drink = static_cast<float>(engine::random::range(40, 55));
    if (auto* director = chara->get<cs_behavior>()) director->f_navmesh_enable();
}

}  // namespace game
