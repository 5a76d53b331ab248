// The companion in bed, on rides and on spots: the night skip and waking, the swing, sliding
// along a bench, the crouch, her desk routine, the Ferris-wheel gondola and being put on a
// spot.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/math.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_behavior.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/class_deepchild.h"
#include "game/looks/cs_clothes.h"

namespace game {

// Puts her to sleep at once, without a walk to the bed. Refused while she is in bed, getting up or
// still moving to a target, since it would cut that movement short.
void cs_chara::f_instant_sleep(engine::ref<engine::object> bed) {
    if (sit_state == posture::rising_from_desk || sit_state == posture::in_bed ||
        sit_state == posture::getting_out_of_bed || target_pos_counter > 0)
        return;
    behavior = "follow";
    cs_main::walk_spot.reset();
    target_pos = engine::vec3(0.0f);
    target_pos_counter = 0;
    // The agent goes off and the body becomes kinematic before she is placed, so neither
    // navigation nor physics moves her off the bed.
    agent_off();
    sleep_look(true);
    play("metarig|SleepIdle");
    f_enable_kinematic();
    if (engine::object* b = bed.get()) {
        const engine::transform& bt = b->transform();
        transform().set_rotation(bt.rotation());
        // Lifts her along the bed's own up direction in proportion to her size: a bscale of 1.1
        // gives 0.5 units. Without a bed she sleeps where she is.
        transform().set_position(bt.position() + bt.up() * (bscale / 2.2f));
    }
    sit_state = posture::in_bed;
}

// Clears her old goals at once but leaves her lying for 2.5 seconds. Then physics comes back and
// she moves 0.35 units forward.
engine::routine cs_chara::f_restore_sleep() {
    behavior = "follow";
    cs_main::walk_spot.reset();
    target_pos = engine::vec3(0.0f);
    target_pos_counter = 0;
    co_await engine::wait_seconds(2.5f);
    f_disable_kinematic();
    sit_state = posture::rising_from_desk;
    sleep_look(false);
    target_pos = transform().position() + transform().forward() * 0.35f;
    target_pos_counter = 50;
    co_await engine::wait_seconds(2.0f);
    // Two seconds later she may be doing something else, so the apartment check runs only if she
    // really is standing.
    if (sit_state == posture::standing)
        if (auto* director = owner().get<cs_behavior>()) director->f_check_apartment();
}

void cs_chara::f_swing() {
    engine::object* seat = owner().parent();
    if (!seat) return;
    // The angle is compared through delta_angle because a pitch of 350 degrees is only 10 from
    // level. At 50 degrees or more she gives no push.
    const float pitch = engine::to_euler(transform().rotation()).x;
    if (!(std::abs(engine::delta_angle(pitch, 0.0f)) < 50.0f)) return;
    play("metarig|Swing");
    engine::object* ride = seat->parent();
    if (auto* rb = engine::component_on<engine::rigidbody>(ride)) {
        // A kinematic body ignores forces, so this has to come before the impulse.
        rb->is_kinematic = false;
        rb->add_force(transform().forward() * 30.0f, engine::force_mode::impulse);
    }
}

// A positive distance goes to her right. The new state is no longer seated, so a second call
// during the slide does nothing.
void cs_chara::f_bench_move(float dist) {
    if (sit_state != posture::seated) return;
    play("metarig|SitMove");
    target_pos = transform().position() + transform().right() * dist;
    sit_state = posture::moving_to_seat;
    target_pos_counter = 30;
}

// Crouches only if the name of what she holds, or "none" for an empty hand, is in the one-hand
// list.
void cs_chara::f_catch() {
    if (sit_state != posture::standing) return;
    const auto* clothes = owner().get<cs_clothes>();
    const engine::object* held = clothes ? clothes->obj_hold.get() : nullptr;
    const std::string name = held ? held->name : "none";
    const auto& list = cs_main::holds_onehand;
    if (std::find(list.begin(), list.end(), name) == list.end()) return;
    sit_state = posture::catch_crouch;
    target_pos = engine::vec3(0.0f);
    target_pos_counter = 30;
    play("metarig|SitCatch");
}

engine::routine cs_chara::f_start_pc() {
    co_await engine::wait_seconds(3.0f);
    // The seat is looked up after the wait, because she may have left it within the three seconds.
    engine::object* seat = f_check_bench(false);
    if (!seat) co_return;
    engine::object* up = seat->parent();
    engine::object* desk = up ? up->parent() : nullptr;
    // The desk is two levels above the seat, and the computer may sit at any depth below it. With
    // a computer she gets the game; without one she gets something to hold.
    engine::transform* pc =
        desk ? class_deepchild::FindDeepChild(desk->transform(), "trigger_pc") : nullptr;
    if (pc) {
        if (engine::object* game = pc->owner().find_child("pf_game_flappy")) game->set_active(true);
    } else if (auto* clothes = owner().get<cs_clothes>()) {
        clothes->f_change_hold("90000");  // something to read; her record keeps its item
    }
}

// Finds the gondola through the player's parent, so the player has to be aboard first; otherwise
// nothing changes.
void cs_chara::f_fw_warp() {
    engine::object* gondola_rider = player();
    engine::object* gondola = gondola_rider ? gondola_rider->parent() : nullptr;
    if (!gondola) return;
    sit_state = posture::standing;
    // Frees her from any earlier parent and makes the body dynamic before she is placed and
    // attached to the gondola.
    f_rb_reset();
    play("metarig|AAAIdle");
    agent_off();
    behavior = "fw";
    // Stops the two from pushing each other while they share the gondola.
    world().system<engine::physics_world>().ignore_layer_collision(layer_player, layer_chara, true);
    engine::object* spot = gondola->find_child("trigger_fw/trigger_cspot");
    cs_main::walk_spot = spot;
    if (spot) {
        const engine::transform& s = spot->transform();
        transform().set_position(s.position() + s.forward() * 0.3f);
        transform().set_rotation(s.rotation());
    }
    owner().set_parent(gondola, true);
    // An interpolated body would smooth its own pose against the motion it gets from the gondola.
    if (engine::rigidbody* rb = body()) rb->interpolation = engine::rigidbody_interpolation::none;
    f_bench_down();
}

// Works only while she is still a child of the gondola, since the wheel and its exits are found
// from there. With both exits present she takes the one nearer to the player; otherwise whichever
// exists.
void cs_chara::f_fw_end() {
    engine::object* gondola = owner().parent();
    if (!gondola) return;
    engine::object* wheel = gondola->parent();
    if (!wheel) return;
    engine::object* one = wheel->find_child("obj_entrance/return_spot1");
    engine::object* two = wheel->find_child("obj_entrance/return_spot2");
    engine::object* exit = one ? one : two;
    if (engine::object* avatar = player(); one && two && avatar) {
        const engine::vec3 p = avatar->transform().position();
        if (engine::distance(two->transform().position(), p) <
            engine::distance(one->transform().position(), p))
            exit = two;  // spot 1 when both are as near
    }
    if (exit) f_spot_warp(engine::ref<engine::object>(exit));
}

// Detaches her first, then places her, then turns navigation on, because the agent can take a warp
// only once it is active.
void cs_chara::f_spot_warp(engine::ref<engine::object> spot) {
    engine::object* s = spot.get();
    if (!s) return;
    f_rb_reset();
    play("metarig|AAAIdle");
    restore_tail();
    const engine::vec3 p = s->transform().position();
    transform().set_position(p);
    if (auto* director = owner().get<cs_behavior>()) director->f_navmesh_enable();
    if (engine::nav_agent* a = agent(); a && a->is_active_and_enabled()) {
        // Her own position as destination replaces the old one, so she does not walk off toward it
        // after the warp.
        a->set_destination(transform().position());
        a->warp(p);
    }
    reset_emotion();
    behavior = "follow";
    // The final and ending scenes keep their posture through a warp.
    if (sit_state != posture::final_scene && sit_state != posture::ending_scene)
        sit_state = posture::standing;
    target_pos = engine::vec3(0.0f);
    target_pos_counter = 0;
}

void cs_chara::f_rb_reset() {
    owner().set_parent(nullptr, true);
    f_disable_kinematic();
}

}  // namespace game
