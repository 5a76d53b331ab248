// The body pillow on the manager's side: put on a seat with the pose that seat gives it (held
// by the seat, resting on it as a trigger, or riding a float or the bicycle), thrown ahead of
// the avatar when there is no seat it knows, thanked for at a meal it sat at, cleared away when
// a second pillow goes into the hand, and lifted before the camera for its status page.
#include <array>
#include <string_view>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/lookup.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_pillow.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/cs_message.h"
#include "game/items/held_item.h"
#include "game/looks/cs_clothes.h"

namespace game {

namespace {

using engine::object;
using engine::vec3;

// A seat's name selects a row in seat_poses, and that row decides the pillow's position, turn and
// physics; f_pillow does the rest around it. A seat without a row is treated as no seat, and the
// pillow is thrown. The seat used is remembered in the pillow's spot, which f_dinner_pillow later
// compares with the player's own seat. The status page takes a different route: it lifts the model
// out of the hand but leaves the equipped value in place.
constexpr float pillow_mass = 10.0f;
constexpr float pillow_drag = 5.0f;
constexpr float stats_lift = 1.2f;  // units above the avatar for the status page

// fixed: held by the seat as a kinematic solid body; resting: a trigger on the seat, no body;
// ride: on a float's or the bicycle's own seat, whose pick-up it hides.
enum class hold { fixed, resting, ride };

// Position and turn use different frames. The offset is measured from the companion place when
// that flag is set, but the turn always follows the seat itself.
struct seat_pose {
    std::string_view name;
    bool on_companion_place;  // positioned from the seat's child "trigger_cspot"
    vec3 offset;              // along the base's right, up and forward
    hold kind;
    vec3 turn;  // Euler degrees in the seat's frame
};

constexpr vec3 no_turn{0.0f};
constexpr vec3 turned{0.0f, 180.0f, 0.0f};
constexpr vec3 ring_tilt{-55.0f, 0.0f, 0.0f};

// Looked up by exact name, first match wins. The array size is written out, so it has to change
// with the rows: too many fail to compile, and too few leave blank rows at the end.
constexpr std::array<seat_pose, 20> seat_poses{{
    {"trigger_date", true, {0.0f, 1.1f, 0.0f}, hold::fixed, turned},
    {"trigger_hs", true, {0.0f, 1.1f, 0.0f}, hold::fixed, no_turn},
    {"trigger_table", true, {0.0f, 0.4f, 0.2f}, hold::fixed, no_turn},
    {"trigger_swing", false, {0.0f, 0.87f, -0.3f}, hold::resting, no_turn},
    {"trigger_saw", false, {0.0f, 0.96f, 0.2f}, hold::resting, no_turn},
    {"trigger_horse", false, {0.0f, 0.95f, 0.1f}, hold::resting, no_turn},
    {"trigger_rhorse", false, {0.0f, 0.95f, 0.1f}, hold::resting, no_turn},
    {"trigger_chair", false, {0.0f, 0.4f, -0.3f}, hold::fixed, no_turn},
    {"trigger_desk", false, {0.0f, 0.4f, 0.02f}, hold::fixed, no_turn},
    {"trigger_deskr", false, {0.0f, 0.4f, 0.02f}, hold::fixed, no_turn},
    {"trigger_sdesk", false, {0.0f, 0.4f, 0.13f}, hold::fixed, no_turn},
    {"trigger_sdeskr", false, {0.0f, 0.4f, 0.13f}, hold::fixed, no_turn},
    {"trigger_2desk", false, {0.0f, 0.4f, 1.73f}, hold::fixed, turned},
    {"trigger_2table", false, {0.0f, 0.4f, 1.45f}, hold::fixed, turned},
    {"trigger_bench", false, {-0.7f, 0.4f, -0.1f}, hold::fixed, no_turn},
    {"trigger_fw", true, {0.0f, 0.88f, -0.73f}, hold::fixed, turned},
    {"trigger_swimring", false, {0.0f, 0.3f, -0.15f}, hold::ride, ring_tilt},
    {"trigger_swimring2", false, {0.0f, 0.3f, 0.25f}, hold::ride, ring_tilt},
    {"trigger_dolphin", false, {0.0f, 0.25f, -0.5f}, hold::ride, {65.0f, 0.0f, 0.0f}},
    {"trigger_rc", false, {0.55f, 0.4f, -0.3f}, hold::resting, no_turn},
}};
constexpr seat_pose bicycle_pose{
    "trigger_bicycle", false, {0.0f, 0.8f, -0.3f}, hold::ride, no_turn};

// Null means the seat has no pose, which f_pillow treats the same as having no seat.
const seat_pose* pose_of(const object& seat) {
    if (seat.name == bicycle_pose.name) return &bicycle_pose;
    for (const seat_pose& p : seat_poses)
        if (p.name == seat.name) return &p;
    return nullptr;
}

// For a bench at (10, 0, 5) whose axes match the world's, the offset (-0.7, 0.4, -0.1) gives (9.3,
// 0.4, 4.9).
vec3 target_on(object& seat, const seat_pose& pose) {
    object* base = &seat;
    if (pose.on_companion_place) {
        base = seat.find_child("trigger_cspot");
        if (!base) {
            engine::log::warn("seat '", seat.name, "' has no trigger_cspot; the pillow sits on it");
            base = &seat;
        }
    }
    const engine::transform& b = base->transform();
    return b.position() + b.right() * pose.offset.x + b.up() * pose.offset.y +
           b.forward() * pose.offset.z;
}

// Sets the parent, collider and turn but not the position, which f_pillow has already set from
// target_on.
void place_on(object& o, object& seat, const seat_pose& pose) {
    // A float's ride trigger may be switched off, so it is turned on before the pillow becomes its
    // child; a child of an inactive object would not show.
    if (pose.kind == hold::ride) seat.set_active(true);
    o.set_parent(&seat);
    auto* col = o.get<engine::collider>();
    if (col) col->set_enabled(true);
    // A fixed pillow blocks others but is not pushed itself, since its body is kinematic. The
    // other two kinds become triggers, so they do not collide with whoever shares the seat.
    if (pose.kind == hold::fixed) {
        if (col) col->is_trigger = false;
        engine::rigidbody& body = held_item::add_body(o, pillow_mass, pillow_drag);
        body.collision_detection = engine::collision_detection_mode::continuous_speculative;
        body.is_kinematic = true;
    } else {
        if (col) col->is_trigger = true;
    }
    // The float's pick-up hangs beside the ride trigger, under the float itself. Hiding it keeps
    // the float from being taken while the pillow is on it.
    if (pose.kind == hold::ride)
        engine::set_active(seat.parent() ? seat.parent()->find_child("pf_item_obtain") : nullptr,
                           false);
    o.transform().set_rotation(seat.transform().rotation() * engine::euler(pose.turn));
}

// With a mass of 10, the impulse of 25 starts the pillow at 2.5 units per second along the
// avatar's forward axis, while the torque tips it over.
void throw_ahead(object& o, const engine::transform& avatar) {
    held_item::enable_floating(o);
    engine::rigidbody& body = held_item::add_body(o, pillow_mass, pillow_drag);
    if (auto* col = o.get<engine::collider>()) col->set_enabled(true);
    body.add_force(avatar.forward() * 25.0f, engine::force_mode::impulse);
    body.add_torque(avatar.right() * 10.0f, engine::force_mode::impulse);
}

}  // namespace

void cs_main::f_pillow(engine::ref<engine::object> bench_detect) {
    object* o = held_item::model(*this);
    if (!o || !obj_player) return;
    object* seat = bench_detect.get();
    const seat_pose* pose = seat ? pose_of(*seat) : nullptr;
    // From here on a non-null seat guarantees a pose, so the code below can dereference it.
    if (!pose) seat = nullptr;
    // Worked out before release, while the model is still in the hand. Without a seat it starts
    // 0.3 along the model's own forward axis, not the avatar's.
    const vec3 target = seat ? target_on(*seat, *pose)
                             : o->transform().position() + o->transform().forward() * 0.3f;

    engine::set_active(o->find_child("trigger_pillow"), false);
    held_item::release(*this, *o, layer_chara);
    auto* pillow = o->get<cs_pillow>();
    if (pillow) {
        pillow->mode = 1;
        pillow->f_reset();
    }
    // Must stay ahead of empty_hand: it reads the slot directly, and afterwards the pick-up would
    // give back "0".
    held_item::add_pickup(*this, *o, player.equip[hand_slot]);
    held_item::empty_hand(*this);
    o->transform().set_position(target);
    if (seat) {
        if (pillow) pillow->spot = engine::ref<object>(seat);
        place_on(*o, *seat, *pose);
    } else {
        throw_ahead(*o, obj_player->transform());
    }
    f_hold_update();
}

// Looks at the one "pf_pillow" that find returns and destroys it unless its parent is "hand.R", so
// a pillow in the hand is kept.
void cs_main::f_pillow_multiple() {
    object* p = engine::world::current().find("pf_pillow");
    if (!p) return;
    if (p->parent() && p->parent()->name == "hand.R") return;
    engine::world::current().destroy(p);
}

// Nothing happens unless the pillow is the current partner and its recorded spot is the very seat
// the player is using; a pillow on another chair at the same table does not count.
void cs_main::f_dinner_pillow() {
    if (player.gfref != pillow_partner || !bench_spot) return;
    const auto* pillow = engine::component_on<cs_pillow>(world().find("pf_pillow"));
    if (!pillow || pillow->spot.get() != bench_spot.get()) return;
    f_intimacy_effect(3.0f);
    cs_message::f_gui_message("dinnerthanks");
}

// Does not go through release or empty_hand, so the slot keeps its value and the scale is
// unchanged. With obj_hold cleared, the next held_item::model call builds a new model for the
// hand.
void cs_main::f_pillow_stats() {
    object* o = held_item::model(*this);
    if (!o || !obj_player) return;
    engine::transform& avatar = obj_player->transform();
    o->transform().set_position(avatar.position() + avatar.up() * stats_lift);
    if (auto* clothes = obj_player->get<cs_clothes>()) clothes->obj_hold = {};
    o->set_parent(obj_player->parent());
    o->set_layer(0);
    if (auto* pillow = o->get<cs_pillow>()) {
        pillow->mode = 1;
        pillow->f_reset();
    }
    cs_camera* cam = main_camera();
    const float yaw = cam ? cam->transform().euler_angles().y : 0.0f;
    const vec3 own = o->transform().euler_angles();
    // Takes just the yaw from the camera and keeps the model's own pitch and roll; without a
    // camera the yaw is 0. The same yaw becomes details_x_target, so the page starts from the
    // current view angle.
    o->transform().set_euler_angles({own.x, yaw, own.z});
    cs_camera::details_x_target = yaw;
    action_details = engine::ref<object>(o);
    if (cam) cam->camera_target = engine::ref<object>(o);
}

}  // namespace game
