// The hand tools: the water gun, the racket, the broom and the watering can. A tool in the hand
// is raised into its use mode and lowered again; a tap on the screen uses the raised tool, and
// the gun and the can are filled at a water source. One code, cs_body::wgun, tells the camera,
// the looks and the manager which mode is on; action_cooldown keeps the actions apart.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/routine/routine.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_sfx.h"
#include "game/looks/cs_clothes.h"
#include "game/minigames/cs_wgun_ball.h"
#include "game/town/cs_npc.h"
#include "game/town/cs_sq.h"
#include "game/world/cs_petal.h"

namespace game {

namespace {

constexpr float tool_radius = 0.66f;  // capsule while a tool is raised
constexpr float tool_height = 1.6f;
constexpr int full_charge = 100;
constexpr float gun_impulse = 150.0f;
constexpr float can_impulse = 10.0f;
constexpr float shot_yaw = 9.0f;  // degrees right of the facing the gun shoots
constexpr float racket_reach = 0.6f;
constexpr float racket_reach_match = 1.5f;  // during the tennis match
constexpr float racket_lift = 25.0f;        // degrees the swing rises above the facing
constexpr float broom_reach = 0.75f;

// The hand's value holds the item's uid and, for a filled tool, its charge after a slash, as in
// "90700/35". The helpers below read it afresh each time, so no second count has to be kept in
// step.
std::string held_value() { return cs_main::player.equip[hand_slot]; }
std::string held_uid() { return std::string(item_value::uid(held_value())); }

// The charge of the held gun or can, 0..100; a value without the field reads empty.
int held_charge() {
    const std::string v = held_value();
    // Five characters are a bare uid such as "90700", with no room for a charge; "90700/35" passes
    // and yields 35.
    if (v.size() <= 5) return 0;
    return item_value::field(v, 1, 0);
}

void show_charge(int charge) {
    if (cs_main* m = cs_main::manager()) m->f_wgun_update(charge);
}

// Rebuilds the value from uid and charge alone, so anything after the charge would be lost. The
// display is updated in the same step to keep both equal.
void set_charge(int charge) {
    cs_main::player.equip[hand_slot] = held_uid() + "/" + std::to_string(charge);
    show_charge(charge);
}

engine::particle_system* emitter(engine::object* held, const char* path) {
    return engine::component_on<engine::particle_system>(held ? held->find_child(path) : nullptr);
}

}  // namespace

// Gives null both without a clothes component and with nothing in the hand, so callers have to
// check.
engine::object* cs_body::held_object() {
    auto* clothes = owner().get<cs_clothes>();
    return clothes ? clothes->obj_hold.get() : nullptr;
}

// Takes a pointer to a member of the sound bank, so callers name the clip and the bank is looked
// up here. A missing bank, source or clip just means silence.
void cs_body::f_tool_sound(const clip_ptr cs_sfx::*clip) {
    cs_sfx* bank = cs_sfx::bank();
    auto* src = audio_src.get();
    if (bank && src && bank->*clip) src->play_one_shot(bank->*clip, 1.0f);
}

// A state the current controller lacks is skipped silently. Without a positive fade the state
// starts at once instead of blending in.
void cs_body::f_play_on(const std::string& state, int layer, float fade) {
    auto* anim = animator_comp.get();
    if (!anim || !anim->has_state(state, layer)) return;
    if (fade > 0.0f)
        anim->cross_fade_fixed(state, fade, layer);
    else
        anim->play(state, layer);
}

// The flag is a plain on and off, not a count. The actions in this file check it before starting
// this routine, which keeps one cooldown from clearing another's flag early.
engine::routine cs_body::f_action_cooldown(float delay) {
    action_cooldown = 1;
    co_await engine::wait_seconds(delay);
    action_cooldown = 0;
}

// 1 means the tool is lowered and 2 or more that it is raised; other codes, such as the -1 of
// filling, are left alone.
void cs_body::f_wgun_switch() {
    if (wgun == 1)
        f_wgun_activate();
    else if (wgun >= 2)
        f_wgun_reset();
}

// Raises the held tool from its lowered state, and only when standing. The uid decides the mode: 2
// for the gun, 3 for the racket, 4 for the broom, 5 for the can.
void cs_body::f_wgun_activate() {
    if (action_cooldown == 1 || sit_state != posture::standing || wgun != 1) return;
    start_routine(f_action_cooldown(0.3f));
    const std::string uid = held_uid();
    // The controller is swapped before any pose is played, because f_play_on looks for its states
    // in the controller then in place.
    if (auto* anim = animator_comp.get(); anim && anim_ctrl1) anim->set_controller(anim_ctrl1);
    if (auto* capsule = owner().get<engine::capsule_collider>()) {
        capsule->radius = tool_radius;
        capsule->height = tool_height;
    }
    f_play_on("metarig|RHandNone", 2);
    cs_main* m = cs_main::manager();
    cs_camera* cam = world().find_component<cs_camera>();
    const char* pose = nullptr;
    if (uid == "90700") {
        if (m) m->f_money_activate();
        wgun = 2;
        pose = "metarig|HoldGun";
        if (cam) cam->f_wgun_lock(2);
    } else if (uid == "90701") {
        wgun = 3;
        pose = "metarig|HoldTennis";
        if (cam) cam->f_wgun_lock(3);
    } else if (uid == "90702") {
        wgun = 4;
        pose = "metarig|HoldBroom";
    } else if (uid == "90703") {
        if (m) m->f_money_activate();
        wgun = 5;
        pose = "metarig|HoldWCan";
    }
    if (pose) f_play_on(pose, 4, 0.2f);
}

// Lowers the tool and undoes the capsule, controller and camera changes. During a cooldown it does
// nothing, so a caller cannot count on the tool being down afterwards.
void cs_body::f_wgun_reset() {
    if (action_cooldown == 1) return;
    f_capsule_reset();
    if (auto* anim = animator_comp.get(); anim && anim_ctrl) anim->set_controller(anim_ctrl);
    wgun = 1;
    if (cs_camera* cam = world().find_component<cs_camera>()) cam->f_wgun_reset();
    // A swimmer gets the mode, capsule and camera reset but none of the hold poses below.
    if (sit_state == posture::swimming) return;
    f_play_on("metarig|HoldSNone", 4);
    auto* anim = animator_comp.get();
    // Kept as a float so the divisions below yield a fraction: with 40 holds, 10 / holds is 0.25,
    // where whole numbers would give 0. That fraction is the point in the clip at which the hold
    // pose starts.
    const float holds = static_cast<float>(cs_main::total_holds);
    if (held_uid() == "90702") {
        if (anim && anim->has_state("metarig|Holds", 1)) anim->play("metarig|Holds", 1, 10 / holds);
    } else if (anim && anim->has_state("metarig|RHand", 2)) {
        anim->play("metarig|RHand", 2, 8 / holds);
    }
}

// A water ball from the tool's template, sent off along its own forward axis.
void cs_body::f_water_ball(float impulse) {
    engine::object* shoot = held_object() ? held_object()->find_child("gun/shoot") : nullptr;
    engine::object* ball = shoot ? shoot->find_child("obj_ball") : nullptr;
    if (!ball) return;
    const engine::transform& bt = ball->transform();
    // Made under the muzzle at the template's pose, then detached before the push, so the flying
    // ball no longer follows the hand.
    engine::object* clone = world().instantiate(*ball, bt.position(), bt.rotation(), shoot);
    if (!clone) return;
    clone->set_active(true);
    clone->set_parent(nullptr, true);
    if (auto* rb = clone->get<engine::rigidbody>())
        rb->add_force(clone->transform().forward() * impulse, engine::force_mode::impulse);
    clone->name = "obj_wball";
    if (!clone->get<cs_wgun_ball>()) clone->add<cs_wgun_ball>();
}

// Fires one shot for one unit of charge. An empty gun still plays its animation, but shows a
// message and starts no cooldown.
void cs_body::f_wgun_use() {
    if (action_cooldown == 1 || wgun != 2) return;
    const int charge = held_charge();
    f_play_on("metarig|RHandNone", 2);
    f_play_on("metarig|UseGun", 4);
    if (charge <= 0) {
        show_charge(charge);
        cs_message::f_gui_message("wgunempty");
        return;
    }
    set_charge(charge - 1);
    engine::object* held = held_object();
    engine::object* shoot = held ? held->find_child("gun/shoot") : nullptr;
    engine::object* aim = held ? held->find_child("gun/charge") : nullptr;
    if (shoot && aim) {
        // Whatever the arm's pose, the shot leaves just right of where the avatar faces.
        const float from = engine::to_euler(aim->transform().rotation()).y;
        const float to = engine::to_euler(transform().rotation()).y;
        engine::vec3 local = engine::to_euler(shoot->transform().local_rotation());
        // Turns the muzzle by the difference between the gun's yaw and the avatar's, plus the
        // offset: a gun at 100 and an avatar at 90 give -10 + 9 = -1. Pitch and roll stay as they
        // were.
        local.y = engine::delta_angle(from, to) + shot_yaw;
        shoot->transform().set_local_rotation(engine::euler(local.x, local.y, local.z));
    }
    if (auto* ps = emitter(held, "gun/shoot")) ps->emit(engine::random::range(15, 25));
    f_tool_sound(&cs_sfx::sfx_wgun);
    // Has to follow the turning of the muzzle above, since the ball takes its direction from the
    // template below it.
    f_water_ball(gun_impulse);
    start_routine(f_action_cooldown(0.1f));
}

// Swings first and strikes 0.3 s later, using the avatar's place and facing at that later moment.
// The 0.9 s cooldown starts before the wait, so a second tap during the swing is refused.
engine::routine cs_body::f_tennis_use() {
    if (action_cooldown == 1 || wgun != 3) co_return;
    start_routine(f_action_cooldown(0.9f));
    f_play_on("metarig|RHandNone", 2);
    f_play_on("metarig|UseTennis", 4);
    co_await engine::wait_seconds(0.3f);
    f_tool_sound(&cs_sfx::sfx_tennis);
    const engine::transform& t = transform();
    const float reach = cs_main::vr == vr_tennis ? racket_reach_match : racket_reach;
    const engine::vec3 centre = t.position() + t.forward() * 0.5f + t.up() * 0.5f;
    // A negative angle about the right axis tilts upward: for a facing of (0, 0, 1) the swing is
    // about (0, 0.42, 0.91).
    const engine::vec3 swing = engine::angle_axis(-racket_lift, t.right()) * t.forward();
    std::vector<engine::collider*> hits = world().system<engine::physics_world>().overlap_sphere(
        centre, reach, engine::all_layers_but({layer_player, 13, layer_pass, layer_pass2, 19}),
        engine::query_triggers::ignore);
    int counted = 0;
    for (engine::collider* c : hits) {
        // One swing strikes at most two things, in the order the query returns them; colliders
        // without a heavy enough body do not use up the count.
        if (counted == 2) break;
        engine::object& o = c->owner();
        if (o.name == "pf_tennis_ball") {
            if (auto* rb = o.get<engine::rigidbody>()) {
                rb->is_kinematic = false;
                // Stopping the ball and placing it in front of the avatar makes its flight depend
                // on the swing alone, not on how it arrived.
                rb->set_velocity(engine::vec3(0.0f));
                o.transform().set_position(t.position() + t.up() * 1.0f + t.forward() * 1.0f);
                rb->add_force(swing * 20.0f, engine::force_mode::impulse);
            }
            ++counted;
            continue;
        }
        engine::rigidbody* rb = c->attached_rigidbody();
        if (!rb || rb->mass <= 0.9f) continue;
        ++counted;
        // Scaling by mass gives every body the same change of speed: a mass of 2 gets an impulse
        // of 10, and 10 / 2 is 5.
        rb->add_force(swing * (5.0f * rb->mass), engine::force_mode::impulse);
        rb->add_torque(swing * (5.0f * rb->mass), engine::force_mode::impulse);
        // The character is looked up on the body's owner, since the collider that was hit may
        // belong to a child object.
        engine::object& hit = rb->owner();
        if (hit.name == "obj_chara") {
            if (auto* chara = hit.get<cs_chara>()) chara->f_hit();
        } else if (auto* npc = hit.get<cs_npc>()) {
            npc->f_hit();
        } else if (auto* sq = hit.get<cs_sq>()) {
            sq->f_hit();
        }
    }
    if (counted > 0) f_tool_sound(&cs_sfx::sfx_tennis1);
}

// Sweeps away at most one petal per use: the loop ends after the first one found. The petal goes
// in any mode, but only the leaf job counts it.
engine::routine cs_body::f_broom_use() {
    if (action_cooldown == 1 || wgun != 4) co_return;
    start_routine(f_action_cooldown(0.6f));
    f_play_on("metarig|RHandNone", 2);
    f_play_on("metarig|UseBroom", 4);
    co_await engine::wait_seconds(0.1f);
    f_tool_sound(&cs_sfx::sfx_broom);
    if (auto* dust = emitter(held_object(), "ps_dust")) dust->play();
    const engine::transform& t = transform();
    for (engine::collider* c : world().system<engine::physics_world>().overlap_sphere(
             t.position() + t.forward() * 0.5f, broom_reach,
             engine::all_layers_but({layer_player, layer_pass, layer_pass2, 19}))) {
        engine::object& o = c->owner();
        if (!o.get<cs_petal>()) continue;
        world().destroy(engine::ref<engine::object>(&o));
        if (cs_main::vr == vr_leaf_job)
            if (cs_main* m = cs_main::manager()) m->f_arubaito_update(1);
        break;
    }
}

// Pours for 5 units of charge. Unlike the gun, the can starts its cooldown before the charge is
// checked, so an empty one blocks further actions for 1.1 s too.
engine::routine cs_body::f_wcan_use() {
    if (action_cooldown == 1 || wgun != 5) co_return;
    if (cs_main* m = cs_main::manager()) m->f_money_activate();
    const int charge = held_charge();
    f_play_on("metarig|UseWCan", 4);
    start_routine(f_action_cooldown(1.1f));
    if (charge <= 0) {
        show_charge(charge);
        cs_message::f_gui_message("wgunempty");
        co_return;
    }
    // The floor matters for a nearly empty can: a charge of 3 becomes 0, not -2.
    set_charge(std::max(charge - 5, 0));
    // Ten bursts with nine waits take about 0.9 s, inside the 1.1 s cooldown, so f_wgun_reset
    // cannot lower the can in the middle of pouring.
    for (int burst = 0; burst < 10; ++burst) {
        if (burst > 0) co_await engine::wait_seconds(0.1f);
        if (auto* ps = emitter(held_object(), "gun/shoot")) ps->emit(engine::random::range(2, 5));
    }
    f_water_ball(can_impulse);
}

// Starts filling at a water source. A raised gun or can is only lowered by this call, and it takes
// another to begin; while filling is under way, further calls do nothing.
void cs_body::f_wgun_charge() {
    if (wgun == -1) return;
    if (wgun == 2 || wgun == 5) {
        f_wgun_reset();
        return;
    }
    if (cs_main* m = cs_main::manager()) m->f_money_activate();
    f_hand();
    // Has to be set before the loop starts, because the loop stops as soon as it finds any other
    // code here.
    wgun = -1;
    start_routine(f_wgun_charge_loop());
}

// Adds one unit every 0.1 s, so going from 40 to 100 takes about 6 s. Spot, screen, mode and
// charge are read anew each round, and leaving the water or opening another screen ends it with
// what was gained.
engine::routine cs_body::f_wgun_charge_loop() {
    for (;;) {
        engine::object* spot = cs_main::action_trigger.get();
        const std::string& gui = cs_main::gui_state;
        const int charge = held_charge();
        if (!spot || spot->name != "trigger_water" || (gui != "none" && gui != "nogui") ||
            wgun != -1 || charge >= full_charge)
            break;
        set_charge(charge + 1);
        if (auto* ps = emitter(held_object(), "gun/charge")) ps->emit(engine::random::range(1, 3));
        co_await engine::wait_seconds(0.1f);
    }
    // Back to the lowered state, from which f_wgun_switch can raise the tool again.
    wgun = 1;
}

}  // namespace game
