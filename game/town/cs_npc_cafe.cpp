// Townspeople at the cafe: a customer takes its table, reads the menu, orders on the table's
// screen and eats what is put down (scoring each bite of the right dish during the job), and
// gets up when the dish is gone, wrong or never came; the waitress carries a guest's dish from
// her post to the table and goes back.
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_world.h"
#include "engine/scene/lookup.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/dialogue/cs_message.h"
#include "game/items/cs_spawn_top.h"
#include "game/looks/cs_clothes.h"
#include "game/town/cs_cafe.h"
#include "game/town/cs_npc.h"
#include "game/town/cs_screen.h"

namespace game {

namespace {
constexpr int most_leavers = 5;      // customers of a shift; the last one ends it
constexpr int wrong_dish = -200;     // yen
constexpr int bite_score = 600;      // yen per bite at quality 100
constexpr float serve_reach = 0.1f;  // metres from where she is sent
// The agent halts at its stopping distance give or take a few centimetres.
constexpr float nav_slack = 0.05f;   // metres
constexpr float serve_ahead = 0.5f;  // metres in front of the seat
constexpr float serve_side = 1.0f;   // metres to the seat's left

// Looks under the seat's parent, the table, and passes on null for a missing seat or parent, so
// callers test only the final result.
engine::object* table_child(const engine::object* seat, const char* name) {
    const engine::object* table = seat ? seat->parent() : nullptr;
    return table ? table->find_child(name) : nullptr;
}

// The table's slot of a display spot, or null (logged) for a spot outside the six tables.
std::string* table_slot(const cs_spawn_top& display) {
    // The pointer leads into the shared cafe_array. That is how the dish f_serve_food_run puts
    // down reaches f_customer_eat, and how each bite is written back.
    const int i = display.array_id;
    if (i >= 0 && i < static_cast<int>(cs_cafe::cafe_array.size()))
        return &cs_cafe::cafe_array[static_cast<std::size_t>(i)];
    engine::log::warn("cafe table ", display.owner().name, ": no table slot ", i);
    return nullptr;
}

// Hands the manager the running total rather than the change. Nothing here stops the total from
// going below zero after a wrong dish.
void add_score(int yen) {
    cs_cafe::cafe_score += yen;
    if (cs_main* m = cs_main::manager()) m->f_arubaito1_update(cs_cafe::cafe_score);
}

// Both vectors are copies, so flattening them leaves the caller's positions alone. Height is
// dropped so that a target lying a little above or below her feet can still count as reached.
float flat_distance(engine::vec3 a, engine::vec3 b) {
    a.y = 0.0f;
    b.y = 0.0f;
    return engine::distance(a, b);
}
}  // namespace

engine::routine cs_npc::f_customer_stopwp_run() {
    if (engine::nav_agent* agent = navmesh_comp.get()) agent->set_enabled(false);
    f_obstacle(true);
    f_enable_kinematic();
    sub_behavior = "wait";
    const engine::object* wp = here_wp();
    // A waypoint with wp_return in its name ends the visit. The object is destroyed here, so the
    // routine must leave at once and not reach the bench check.
    if (wp && wp->name.find("wp_return") != std::string::npos) {
        world().destroy(&owner());
        co_return;
    }
    co_await engine::wait_seconds(1.0f);
    if (f_check_bench())
        f_bench_down();
    else
        f_returnwp(0);
}

// Reads the menu for 5 to 9 seconds (the upper bound of range is exclusive), then picks a random
// dish and hands it to the table's screen. f_customer_eat later compares request_food with what
// was put down.
engine::routine cs_npc::f_cafe_order_run() {
    auto* clothes = get<cs_clothes>();
    idle_state = 2;
    head_rot_target = engine::vec3(20.0f, 0.0f, 0.0f);
    if (clothes) clothes->f_change_hold("90007");
    co_await engine::wait_seconds(static_cast<float>(engine::random::range(5, 10)));
    if (clothes) {
        clothes->f_change_hold("0");
        clothes->obj_hold.reset();
    }
    idle_state = 0;
    // Set before the two early exits below on purpose of order: with no dish or no screen,
    // f_customer_eat still finds "order", an empty table and no open order, and lets the customer
    // get up.
    sub_behavior = "order";
    const auto& dishes = cs_main::recipescafe;
    if (dishes.empty()) {
        engine::log::warn("townsperson ", owner().name, ": the cafe has no dishes to order");
        co_return;
    }
    const std::string dish =
        dishes[static_cast<std::size_t>(engine::random::range(0, static_cast<int>(dishes.size())))];
    auto* screen = engine::component_on<cs_screen>(table_child(bench_spot.get(), "obj_screen"));
    if (!screen) co_return;
    sound("sfx_cash");
    screen->f_order_pre(dish);
    screen->customer_ref = obj_ref(&owner());
    request_food = dish;
}

// One call is at most one bite. The guard needs an empty hand, so a bite still held blocks the
// next one, and the table's slot holds the dish as uid/quality/bites.
void cs_npc::f_customer_eat() {
    if (!hand_empty() || behavior != "customer" || sit_state != posture::at_desk || !bench_spot)
        return;
    auto* display =
        engine::component_on<cs_spawn_top>(table_child(bench_spot.get(), "obj_spawn_top"));
    if (!display) return;
    std::string* slot = table_slot(*display);
    if (!slot) return;
    std::string& dish = *slot;
    if (dish == "0") {
        const auto* screen =
            engine::component_on<cs_screen>(table_child(bench_spot.get(), "obj_screen"));
        // An empty table alone is no reason to leave, since the dish may still be on its way. The
        // customer gets up only when the screen holds no order either.
        if ((!screen || screen->order_id == "0") && sub_behavior == "order") f_bench_up();
        return;
    }
    const int q = item_value::field(dish, 1, 100);
    const int n = item_value::field(dish, 2, 3);
    // The bites are used up. The slot is emptied before f_spawn_top so that the display is
    // refreshed from the new value.
    if (n < 1) {
        dish = "0";
        display->f_spawn_top();
        f_bench_up();
        return;
    }
    // Copied out of the slot because the slot is overwritten further down while uid is still
    // needed.
    const std::string uid(item_value::uid(dish));
    const bool job = cs_main::vr == vr_cafe_job;
    if (request_food != "0" && job && request_food != uid) {
        // Clearing the request first makes the penalty a single one, as this branch needs a
        // request other than "0". The dish itself stays in the slot.
        request_food = "0";
        f_bench_up();
        cs_main::npc_spot = obj_h_dummy;
        cs_message::f_gui_message("npcorderfail");
        cs_main::npc_spot.reset();
        add_score(wrong_dish);
        return;
    }
    // Integer arithmetic: quality 80 gives 80 * 600 / 100 = 480 yen for each bite, and fractions
    // of a yen are cut off.
    if (request_food != "0" && job) add_score(q * bite_score / 100);
    engine::set_active(display->owner().find_child("obj_spawned/pf_item_obtain"), false);
    // Only the count changes: quality 80 with 3 bites left is stored back as uid/80/2. The call
    // that later reads 0 clears the table.
    dish = uid + "/" + std::to_string(q) + "/" + std::to_string(n - 1);
    idle_counter = engine::random::range(200, 220);
    f_idle_stop();
    f_hand_eat();
    start_routine(f_food_sfx(std::string(item_value::category(uid))));
}

// Counts leavers during the job only. The fifth brings cafe_orders to most_leavers and ends the
// event through the cs_cafe found above trigger_arubaito.
void cs_npc::f_customer_left() {
    if (behavior != "customer" || cs_main::vr != vr_cafe_job) return;
    cs_cafe::cafe_orders += 1;
    cs_cafe::npc_active -= 1;
    if (cs_cafe::cafe_orders < most_leavers) return;
    engine::object* spot = world().find("trigger_arubaito");
    if (auto* cafe = spot ? spot->get_in_parent<cs_cafe>() : nullptr) cafe->f_event_end();
}

// Starts the walk to a guest. f_waitress_step then watches for arrival at navmesh_dest, so that
// must hold the same point as the agent's destination.
void cs_npc::f_serve_start(const std::string& id, engine::object& seat) {
    serve_food = id;
    serve_seat = obj_ref(&seat);
    const engine::transform& st = seat.transform();
    serve_bench_pos = st.position();
    serve_bench_rot = st.rotation();
    f_navmesh_enable();
    sub_behavior = "serve";
    set_emotion("std", false);
    if (auto* clothes = get<cs_clothes>()) clothes->f_change_hold(id);
    const engine::vec3 beside =
        st.position() + st.forward() * serve_ahead - st.right() * serve_side;
    // For a seat at the origin facing +z the wanted point is (-1, 0, 0.5). It is moved to the nav
    // mesh if there is any within a metre, otherwise used as it is.
    hit = world().system<engine::nav_world>().sample_position(beside, 1.0f);
    navmesh_dest = hit.found ? hit.position : beside;
    if (engine::nav_agent* agent = navmesh_comp.get()) {
        agent->set_destination(navmesh_dest);
        agent->stopping_distance = serve_reach;
    }
    f_disable_kinematic();
}

engine::routine cs_npc::f_serve_food_run() {
    if (engine::nav_agent* agent = navmesh_comp.get()) agent->set_enabled(false);
    // Leaves "serve" before the wait below, so f_waitress_step ignores her during that second
    // instead of serving again.
    sub_behavior = "disable";
    engine::object* seat = serve_seat.get();
    auto* display = engine::component_on<cs_spawn_top>(table_child(seat, "obj_spawn_top"));
    std::string* slot = display ? table_slot(*display) : nullptr;
    // The slot is filled before f_spawn_top shows it, and the order is completed only after a dish
    // was really put down. Without a slot she still empties her hand and walks back.
    if (serve_food != "0" && slot) {
        *slot = serve_food;
        display->f_spawn_top();
        sound("sfx_knock");
        serve_food = "0";
        if (auto* screen = engine::component_on<cs_screen>(table_child(seat, "obj_screen")))
            screen->f_order_complete();
    }
    if (auto* clothes = get<cs_clothes>()) {
        clothes->f_change_hold("0");
        clothes->obj_hold.reset();
    }
    co_await engine::wait_seconds(1.0f);
    f_serve_return();
}

void cs_npc::f_serve_return() {
    set_emotion("std", false);
    sub_behavior = "return";
    // The first waypoint is the post. Without one she stops where she stands.
    const engine::object* post = wp_array.empty() ? nullptr : wp_array.front().get();
    if (!post) {
        engine::log::warn("waitress ", owner().name, ": no post to go back to");
        f_serve_stop();
        return;
    }
    f_navmesh_enable();
    navmesh_dest = post->transform().position();
    if (engine::nav_agent* agent = navmesh_comp.get()) {
        agent->set_destination(navmesh_dest);
        agent->stopping_distance = serve_reach;
    }
    f_disable_kinematic();
}

void cs_npc::f_serve_stop() {
    sub_behavior = "disable";
    f_obstacle(true);
    if (engine::nav_agent* agent = navmesh_comp.get()) agent->set_enabled(false);
    // Arms are folded only with an empty hand.
    if (clothes_array[hand_slot] == "0") set_emotion("foldarms", false);
    f_enable_kinematic();
    f_fix_height();
    sub_behavior = "wait";
}

// Meant to be called repeatedly: each call checks one leg of the trip, and states other than
// "serve" and "return" are left alone.
void cs_npc::f_waitress_step() {
    if (sub_behavior != "serve" && sub_behavior != "return") return;
    // Arrival counts within 0.1 + 0.05 = 0.15 metres, because the agent may halt slightly outside
    // its stopping distance.
    const bool there =
        flat_distance(transform().position(), navmesh_dest) <= serve_reach + nav_slack;
    if (sub_behavior == "serve") {
        // The dish was withdrawn while she was walking, so she clears her hand and turns back
        // without visiting the table.
        if (serve_food == "0") {
            if (auto* clothes = get<cs_clothes>()) {
                clothes->f_change_hold("0");
                clothes->obj_hold.reset();
            }
            f_serve_return();
        } else if (there) {
            f_serve_food();
        }
        return;
    }
    if (!there) return;
    f_enable_kinematic();
    // Parked now: the agent would otherwise keep turning her along its last path.
    if (engine::nav_agent* agent = navmesh_comp.get()) agent->set_enabled(false);
    const engine::object* post = wp_array.empty() ? nullptr : wp_array.front().get();
    if (!post) {
        f_serve_stop();
        return;
    }
    const engine::quat want = post->transform().rotation();
    const engine::quat now = transform().rotation();
    if (engine::angle(now, want) <= 1.0f) {
        f_serve_stop();
        return;
    }
    // Each call covers a tenth of the remaining angle: for two upright rotations 90 degrees apart
    // it goes 90, 81, 72.9 and so on, ending at one degree or less. Only yaw is applied, which
    // keeps her upright.
    const engine::quat turned = engine::slerp(now, want, 0.1f);
    transform().set_rotation(engine::euler(0.0f, engine::to_euler(turned).y, 0.0f));
}

}  // namespace game
