/*
 * Takes a table's order from posting to served or failed. f_order_pre starts f_order, which clears
 * the table's dish, loads the icon and starts the countdown. order_id ties the routines together:
 * once it is "0" the countdown stops, and f_clear_later may blank the screen. Outside the cafe job
 * the countdown also calls the waitress, and at zero it starts the failure routine.
 */
#include "game/town/cs_screen.h"

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/resource/resources.h"
#include "engine/scene/lookup.h"
#include "engine/scene/world.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_message.h"
#include "game/items/cs_spawn_top.h"
#include "game/town/cs_cafe.h"
#include "game/town/cs_npc.h"

namespace game {

namespace {
constexpr int order_time = 300;     // seconds to serve an order
constexpr float shown_for = 10.0f;  // seconds "COMPLETE" or "FAILURE" stays up
constexpr int serve_score = 200;    // yen for a served order during the job
constexpr int fail_score = -200;    // yen for a customer who gives up waiting

engine::object* sibling(const engine::object& o, const char* name) {
    engine::object* table = o.parent();
    return table ? table->find_child(name) : nullptr;
}
}  // namespace

void cs_screen::on_awake() {
    screen_text = engine::component_on<engine::text>(owner().find_child("screen/text"));
    screen_img = engine::component_on<engine::image>(owner().find_child("screen/img"));
    if (!screen_text || !screen_img)
        engine::log::warn("order screen ", owner().name, ": no screen/text or screen/img");
}

void cs_screen::show(const std::string& line) {
    if (engine::text* t = screen_text.get()) t->value = line;
}

// The score is shared by all screens and is added even when there is no manager to show it.
void cs_screen::add_score(int yen) {
    cs_cafe::cafe_score += yen;
    if (cs_main* m = cs_main::manager()) m->f_arubaito1_update(cs_cafe::cafe_score);
}

void cs_screen::f_order_pre(const std::string& id) {
    // One countdown per screen: a new order replaces the one still running.
    stop_routine(order_run);
    // Both are stopped because the old order may still be loading its icon or already be counting
    // down.
    stop_routine(countdown_run);
    order_run = start_routine(f_order(id));
}

engine::routine cs_screen::f_order(std::string id) {
    order_id = id;
    if (auto* display = engine::component_on<cs_spawn_top>(sibling(owner(), "obj_spawn_top"))) {
        // The slot comes from the table's own display and is checked against the array. It is
        // emptied before f_spawn_top, which then runs with no dish recorded there.
        const int slot = display->array_id;
        if (slot >= 0 && slot < static_cast<int>(cs_cafe::cafe_array.size()))
            cs_cafe::cafe_array[static_cast<std::size_t>(slot)] = "0";
        else
            engine::log::warn("order screen ", owner().name, ": no table slot ", slot);
        display->f_spawn_top();
    }
    const std::string path = "item/i" + id;
    const auto load = engine::resources::load_async<engine::sprite>(path);
    while (!load.done()) co_await engine::next_frame();
    const cs_main* m = cs_main::manager();
    // If the dish has no icon the manager's spr_no_item is used, or an empty path when there is no
    // manager.
    item_sprite = load.get() ? path : (m ? m->spr_no_item : std::string());
    if (engine::image* img = screen_img.get()) {
        img->sprite = item_sprite;
        img->set_alpha(1.0f);
    }
    counter = order_time;
    show("TIME : " + std::to_string(counter));
    countdown_run = start_routine(f_counter_update());
}

engine::routine cs_screen::f_counter_update() {
    while (order_id != "0" && counter > 0) {
        // The count drops before the wait, so "TIME : 0" stays up for a full second before the
        // order fails.
        counter -= 1;
        show("TIME : " + std::to_string(counter));
        co_await engine::wait_seconds(1.0f);
        // Served during that second: nothing is left to send or to fail.
        if (order_id == "0") break;
        if (cs_main::vr != vr_cafe_job) {
            auto* waitress = engine::component_on<cs_npc>(world().find("obj_npc_waitress"));
            engine::object* seat = sibling(owner(), "trigger_2desk");
            // Tried each second while the order is open, so a busy waitress gets the order once
            // she is back in "wait".
            if (waitress && seat && waitress->sub_behavior == "wait")
                waitress->f_serve_start(order_id, *seat);
        }
        // Started as its own routine; this loop then ends by itself because the counter is zero.
        if (counter == 0) start_routine(f_order_failure());
    }
}

engine::routine cs_screen::f_order_compl() {
    // Tested before order_id is cleared, so a second call for the same order adds no score.
    if (cs_main::vr == vr_cafe_job && order_id != "0") add_score(serve_score);
    customer_ref.reset();
    order_id = "0";
    show("COMPLETE");
    co_await f_clear_later();
}

engine::routine cs_screen::f_order_failure() {
    // The customer may be the player, who has no cs_npc; then nobody is sent away and no score is
    // lost.
    if (auto* npc = engine::component_on<cs_npc>(customer_ref)) {
        npc->f_bench_up();
        if (cs_main::vr == vr_cafe_job) {
            // Set only for the length of the message call, then cleared again.
            cs_main::npc_spot = npc->obj_h_dummy;
            cs_message::f_gui_message("npcleave");
            cs_main::npc_spot.reset();
            add_score(fail_score);
        }
    }
    customer_ref.reset();
    order_id = "0";
    show("FAILURE");
    co_await f_clear_later();
}

engine::routine cs_screen::f_clear_later() {
    co_await engine::wait_seconds(shown_for);
    // An order posted during these ten seconds has set order_id again, and its icon and text must
    // stay.
    if (order_id != "0") co_return;
    if (engine::image* img = screen_img.get()) img->set_alpha(0.0f);
    show("");
}

}  // namespace game
