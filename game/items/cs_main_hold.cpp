// The hand slot on the manager's side: the toolbar follows what is held (the phone or the drop
// button, the water gun's charge in the money label), and a held float or body pillow is put
// down ahead of the avatar or set on the water slide. What is put down is the hand model itself,
// now a body in the scene with a pick-up that gives the same value back.
#include <string>
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/lookup.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_sfx.h"
#include "game/interaction/cs_action.h"
#include "game/items/held_item.h"
#include "game/looks/cs_clothes.h"
#include "game/world/buoyancy.h"

namespace game {

namespace {

using engine::object;
using engine::vec3;

// Choosing a place comes before any change to the hand. f_drop_btn passes a float or pillow to
// f_item_drop_pre, which checks posture and space, looks for a seat, then calls f_item_drop or
// f_pillow. Both take the model from held_item, detach it, give it a pick-up holding the slot's
// value and only then clear the slot, because the value is read from there. They end in
// f_hold_update, which sets the buttons and cs_body::wgun again from what the hand now holds.
constexpr float seat_reach = 0.5f;       // units around the drop point
constexpr float date_reach = 5.0f;       // units from the avatar to a pending date seat
constexpr float slide_lift = 0.165f;     // units above the slide's seat
constexpr float slide_second = 0.4f;     // units forward for the second ring
constexpr float pickup_radius = 0.01f;   // units
constexpr int layer_dropped = 10;        // a loose dropped item
constexpr float dropped_scale = 100.0f;  // the world scale of an item model out of the hand
constexpr int tool_in_use = 2;           // cs_body::wgun at and above it

// A pending date seat is not in this list, because drop_seat handles it separately with a longer
// reach.
bool is_seat(const object& o) {
    return o.tag == "tag_bench" || o.name == "trigger_table" || o.name == "trigger_2table" ||
           o.name == "trigger_2desk" || o.name == "trigger_wslide";
}

bool is_ball(const object& o) { return o.name == "pf_ball" || o.name == "pf_football"; }

// The posture alone is not enough: bench_spot must also exist and be the bicycle's trigger, so
// riding anything else gives false.
bool riding_bicycle() {
    return cs_body::sit_state == posture::riding && cs_main::bench_spot &&
           cs_main::bench_spot->name == "trigger_bicycle";
}

}  // namespace

namespace held_item {

// Can return null even after the rebuild, when the player has no cs_clothes or the equipped value
// gives no model, so callers test the result before using it.
object* model(cs_main& m) {
    auto* clothes = engine::component_on<cs_clothes>(m.obj_player);
    if (!clothes) return nullptr;
    // The hand may have lost its model (a scene change, a closed panel): build it once more.
    if (!clothes->obj_hold) clothes->f_change_hold(cs_main::player.equip[hand_slot]);
    return clothes->obj_hold.get();
}

// The clothes component lets go of the object first, so when empty_hand later calls
// f_change_hold("0"), obj_hold no longer refers to the item being put down. The scale is set after
// the parent is cleared, which makes the local scale the world scale as well.
void release(cs_main& m, object& o, int layer) {
    if (auto* clothes = engine::component_on<cs_clothes>(m.obj_player)) clothes->obj_hold = {};
    o.set_parent(nullptr);
    o.set_layer(layer);
    o.transform().set_local_scale(vec3(dropped_scale));
}

// Stores the whole value, not just the item's uid, so fields such as a count or charge come back
// with the item. Call it before empty_hand, which overwrites the slot that value comes from.
// Returns null without a template or a copy; the item is then still put down.
object* add_pickup(cs_main& m, object& o, const std::string& value) {
    object* tmpl = m.pf_item_obtain.get();
    if (!tmpl) {
        engine::log::warn("cs_main: no pick-up template; '", o.name, "' cannot be taken back");
        return nullptr;
    }
    engine::transform& t = o.transform();
    object* pickup = m.world().instantiate(*tmpl, t.position(), t.rotation());
    if (!pickup) return nullptr;
    pickup->set_parent(&o);
    // The fixed name matters: f_obtain_final and the pillow's place_on both look up the pick-up as
    // the child "pf_item_obtain".
    pickup->name = "pf_item_obtain";
    if (auto* spot = pickup->get<cs_action>()) {
        spot->action = "obtain";
        spot->obtain = value;
    }
    if (auto* sphere = pickup->get<engine::sphere_collider>()) sphere->radius = pickup_radius;
    return pickup;
}

// Writes "0", the empty value, to the record before changing the model, so the two agree. Run it
// after release, or the clothes component still refers to the item being dropped.
void empty_hand(cs_main& m) {
    cs_main::player.equip[hand_slot] = "0";
    if (auto* clothes = engine::component_on<cs_clothes>(m.obj_player)) clothes->f_change_hold("0");
}

// Reuses a body that is already there, so an item never gets a second one from here. The body is
// returned so that a caller can go on to push it, or make it kinematic when a seat holds it.
engine::rigidbody& add_body(object& o, float mass, float drag) {
    auto* body = o.get<engine::rigidbody>();
    if (!body) body = &o.add<engine::rigidbody>();
    body->mass = mass;
    body->drag = drag;
    body->angular_drag = drag;
    body->collision_detection = engine::collision_detection_mode::continuous_dynamic;
    body->interpolation = engine::rigidbody_interpolation::interpolate;
    return *body;
}

void enable_floating(object& o) {
    if (auto* floating = o.get<Buoyancy>()) floating->set_enabled(true);
}

}  // namespace held_item

void cs_main::f_hold_update() {
    if (!obj_player) return;
    const std::string c = f_check_hold(0);
    // A code of 902, 906 or 907, or riding the bicycle with any hand, swaps the phone button for
    // the drop button; the two are never shown together.
    const bool drop_shown = c == "902" || c == "906" || c == "907" || riding_bicycle();
    engine::set_active(gui_phone_btn, !drop_shown);
    engine::set_active(gui_drop_btn, drop_shown);
    // Without the gun, wgun goes back to 0 and the label gets a money change of zero. With the
    // gun, wgun is 1 when idle and tool_in_use or more when working, in which case f_wgun_reset is
    // called instead of writing 1 directly.
    if (c != "907") {
        cs_body::wgun = 0;
        f_money_update(0);
        return;
    }
    if (cs_body::wgun >= tool_in_use) {
        if (auto* body = obj_player->get<cs_body>()) body->f_wgun_reset();
    } else {
        cs_body::wgun = 1;
    }
    const std::string& held = player.equip[hand_slot];
    // A value shorter than six characters is a bare uid with no room for a charge field, so its
    // charge counts as 0.
    const int charge = held.size() >= 6 ? item_value::field(held, 1, 0) : 0;
    const std::string_view uid = item_value::uid(held);
    // Just these two uids show their charge in the label; other 907 items fall through to the
    // money display.
    if (uid == "90700" || uid == "90703") {
        f_wgun_update(charge);
        return;
    }
    f_money_update(0);
}

// Does nothing while a panel is open, since the two accepted states are "none" and "nogui". The
// bicycle check comes after the item branches, so on the bicycle a press both acts on the held
// item and plays the sound.
void cs_main::f_drop_btn() {
    if (gui_state != "none" && gui_state != "nogui") return;
    const std::string c = f_check_hold(0);
    if (c == "902" || c == "906") {
        f_item_drop_pre(false);
    } else if (c == "907") {
        if (auto* body = engine::component_on<cs_body>(obj_player)) body->f_wgun_switch();
    }
    if (!riding_bicycle()) return;
    auto* body = engine::component_on<cs_body>(obj_player);
    auto* bank = engine::component_on<cs_sfx>(cs_sfx::gui_sfx_ref);
    if (body && bank && body->audio_src && bank->sfx_bicycle1)
        body->audio_src->play_one_shot(bank->sfx_bicycle1, 1.0f);
}

// Looks within 0.5 units of the drop point, triggers included. A live date seat within 5 units of
// the avatar replaces whatever that query found. The avatar is read without a test, so the caller
// must have made sure obj_player exists.
engine::object* cs_main::drop_seat(const engine::vec3& at) {
    object* seat = nullptr;
    auto& physics = world().system<engine::physics_world>();
    // The query answers in the colliders' creation order; the last seat in it wins.
    for (engine::collider* c : physics.overlap_sphere(at, seat_reach, engine::all_layers,
                                                      engine::query_triggers::include))
        if (is_seat(c->owner())) seat = &c->owner();
    object* date = date_spot.get();
    if (date && date->name == "trigger_date" &&
        engine::distance(date->transform().position(), obj_player->transform().position()) <
            date_reach)
        seat = date;
    return seat;
}

void cs_main::f_item_drop_pre(bool block_override) {
    const std::string c = f_check_hold(0);
    if (c != "902" && c != "906") return;
    if (!obj_player) return;
    engine::transform& avatar = obj_player->transform();
    // One unit up and 0.8 ahead: an avatar at the origin facing +z searches around (0, 1, 0.8).
    const vec3 at = avatar.position() + avatar.up() * 1.0f + avatar.forward() * 0.8f;
    const bool blocked = f_player_space_forward();
    object* seat = drop_seat(at);
    const engine::ref<object> seat_ref = seat ? engine::ref<object>(seat) : engine::ref<object>();
    // The override skips the posture and space checks. A pillow then goes without a seat and is
    // thrown ahead, while a float still gets the seat that was found.
    if (block_override) {
        if (c == "902") {
            f_pillow({});
        } else {
            f_item_drop(seat_ref);
        }
        return;
    }
    if (cs_body::sit_state != posture::standing) return cs_message::f_gui_message("sitlock");
    // A seat lets the pillow go down even when the space ahead is blocked. A float needs that
    // space clear in either case, which is why blocked is tested again after the pillow has left.
    if (!seat && blocked) return cs_message::f_gui_message("poslock");
    if (c == "902") return f_pillow(seat_ref);
    if (blocked) return;
    f_item_drop(seat_ref);
}

// True means refused. Just 90601 and 90602 may be set down on a seat, and just on the water slide,
// so a float dropped near a bench is turned away. For an allowed pair the answer is whether the
// box above the slide is already occupied; triggers, the player and the pass layers do not count.
bool cs_main::slide_refused(const engine::object& seat, std::string_view uid) {
    if (uid != "90601" && uid != "90602") return true;
    if (seat.name != "trigger_wslide") return true;
    const vec3 centre = seat.transform().position() + vec3(0.0f, 0.5f, 0.0f);
    return world().system<engine::physics_world>().check_box(
        centre, vec3(0.8f, 0.4f, 0.8f), engine::identity_quat(),
        engine::all_layers_but({layer_player, layer_pass, layer_pass2}),
        engine::query_triggers::ignore);
}

void cs_main::f_item_drop(engine::ref<engine::object> bench_detect) {
    object* o = held_item::model(*this);
    if (!o || !obj_player) return;
    engine::transform& avatar = obj_player->transform();
    // A copy, because empty_hand overwrites the slot while the uid is still needed further down.
    const std::string value = player.equip[hand_slot];
    const std::string uid(item_value::uid(value));
    object* seat = bench_detect.get();
    // Tested before anything is detached, so a refusal leaves the item in the hand and the record
    // unchanged.
    if (seat && slide_refused(*seat, uid)) return cs_message::f_gui_message("poslock");

    // Measured while the model is still in the hand, so a throw starts from the hand and not from
    // the avatar's feet.
    vec3 throw_at = o->transform().position() + avatar.forward() * 0.5f + avatar.up() * 0.25f +
                    avatar.right() * 0.15f;
    held_item::release(*this, *o, layer_dropped);
    object* pickup = held_item::add_pickup(*this, *o, value);
    if (seat) {
        engine::transform& s = seat->transform();
        // On a seat the throw point is replaced: 0.165 along the seat's up axis, and for 90602
        // another 0.4 forward, so it does not share the first ring's place.
        throw_at = s.position() + s.up() * slide_lift;
        if (uid == "90602") throw_at += s.forward() * slide_second;
        if (auto* spot = engine::component_on<cs_action>(pickup))
            spot->parent_obj = engine::ref<object>(seat);
        o->transform().set_rotation(s.rotation());
        o->set_layer(layer_loose);
    }
    held_item::empty_hand(*this);
    // Turns on the first ride trigger found under the item and stops there, so an item gets at
    // most one.
    for (const char* ride : {"trigger_swimring", "trigger_swimring2", "trigger_dolphin"})
        if (object* r = o->find_child(ride)) {
            r->set_active(true);
            break;
        }
    const bool ball = is_ball(*o);
    if (ball)
        if (auto* body = obj_player->get<cs_body>()) body->f_ball_use();

    o->transform().set_position(throw_at);
    if (auto* col = o->get<engine::collider>()) col->set_enabled(true);
    engine::rigidbody& body = held_item::add_body(*o, ball ? 3.0f : 10.0f, ball ? 1.0f : 3.0f);
    held_item::enable_floating(*o);
    // A kinematic body is not moved by forces or gravity, so the ring stays on the slide and
    // follows it as its child. The loose case below relies on impulses instead.
    if (seat) {
        o->set_parent(seat);
        body.collision_detection = engine::collision_detection_mode::continuous_speculative;
        body.is_kinematic = true;
    } else {
        if (ball) body.add_force(avatar.up() * 15.0f, engine::force_mode::impulse);
        body.add_torque(avatar.right() * 20.0f, engine::force_mode::impulse);
        // An impulse divided by mass gives the change in speed: 25 on a mass of 10 adds 2.5 units
        // per second forward, and on a ball of mass 3 about 8.3, plus 5 upward from its extra
        // push.
        body.add_force(avatar.forward() * 25.0f, engine::force_mode::impulse);
        body.add_torque(avatar.up() * -10.0f, engine::force_mode::impulse);
    }
    f_hold_update();
}

}  // namespace game
