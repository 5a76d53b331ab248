/*
 * Sets the avatar's body up once, then drives it from two clocks. The frame step reads the stick,
 * works out the run speed and shapes the body, and the physics step runs scan, walk-to, movement
 * and sound sections in a fixed order. They meet in shared state: the posture, the tool code, the
 * stored stick axes and the walk-to counter, which together decide whether the stick may move the
 * avatar. The remaining functions switch the rigid body between held and free, and bring body and
 * capsule back to standing after a ride.
 */
#include "game/avatar/cs_body.h"

#include <algorithm>

#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/routine/routine.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/avatar/posture.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_sfx.h"
#include "game/interaction/cs_action.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/world/cs_bicycle.h"

namespace game {

void cs_body::reset_statics() {
    sit_state = posture::standing;
    wgun = 0;
    kiss_angle = 0.0f;
    kiss_angle_target = 0.0f;
    kissp_angle = 0.0f;
    kissp_angle_target = 0.0f;
}

namespace {
// Nothing reads the value; the initialiser is there for its side effect of hooking reset_statics
// into the engine's reset while the program's statics are set up.
const bool registered = engine::statics::on_reset(&cs_body::reset_statics);

constexpr const char* head_path = "body/metarig/hips/spine/chest/neck/head";
constexpr const char* chest_path = "body/metarig/hips/spine/chest";
const engine::vec3 head_marker_offset{0.0f, 0.0009f, 0.00045f};
const engine::vec3 body_inertia{0.1f, 2.4f, 0.1f};
// With the default centre height of 0.8, half of the 1.6 height, the capsule's lower end sits at
// the object's origin before any offset.
constexpr float capsule_radius = 0.42f;
constexpr float capsule_height = 1.6f;
}  // namespace

void cs_body::on_enable() {
    if (!set_up_.done) f_initialize();
}

// The flag goes up before the work, so a call that comes back in during set-up does not start it
// again. on_enable and on_update both test it first.
void cs_body::f_initialize() {
    set_up_.done = true;
    engine::object& self = owner();
    rb_comp = self.get<engine::rigidbody>();

    if (cs_sfx* bank = cs_sfx::bank()) body_common::take_body_sounds(*this, *bank);

    // A rig without the skeleton keeps the bones the scene named.
    if (engine::object* head = self.find_child(head_path)) head_bone = head;
    if (engine::object* chest = self.find_child(chest_path)) chest_bone = chest;

    engine::object* marker = obj_h_dummy.get();
    if (marker)
        if (auto* spot = marker->get<cs_action>()) spot->parent_obj = &self;
    engine::object* head = head_bone.get();
    // A marker that is itself the head must not become its own parent. Its local position and
    // rotation are written right after, so nothing of its earlier placement is kept.
    if (marker && head && marker != head) {
        marker->set_parent(head, false);
        marker->transform().set_local_position(head_marker_offset);
        marker->transform().set_local_rotation(engine::identity_quat());
    }
    if (engine::object* block = self.find_child("obj_cam_block"))
        if (head && block != head) block->set_parent(head, true);

    auto* anim = self.get_in_children<engine::animator>();
    animator_comp = anim;
    if (anim && anim->has_state("metarig|AAAIdle", 0)) anim->play("metarig|AAAIdle", 0);

    auto& physics = world().system<engine::physics_world>();
    // These pairs hold for the whole physics world, not just for this avatar's colliders; running
    // set-up again only sets the same pairs once more.
    for (const auto& [a, b] :
         {std::pair{layer_player, layer_player}, std::pair{layer_player, layer_pass},
          std::pair{layer_player, layer_pass2}, std::pair{layer_chara, layer_pass},
          std::pair{layer_chara, layer_pass2}, std::pair{layer_loose, layer_pedals}})
        physics.ignore_layer_collision(a, b, true);

    // The order matters: looks and clothes are both ready before the body is rebuilt, the pillow
    // is back in the hand slot before the clothes update, and bscale is read after the rebuild.
    // Without a cs_customize it keeps the value it had.
    auto* looks = self.get<cs_customize>();
    auto* clothes = self.get<cs_clothes>();
    if (looks) looks->f_initialize();
    if (clothes) clothes->f_initialize();
    if (looks) looks->f_body_rebuild();
    f_pillow_restore();
    if (clothes) clothes->f_clothes_update();
    if (looks) bscale = looks->bscale;

    // The inertia about the up axis is 24 times that about the other two, 2.4 against 0.1, so
    // turning torques have to be sized against it.
    if (auto* rb = rb_comp.get()) rb->set_inertia_tensor(body_inertia);
    start_routine(f_saccade());
}

void cs_body::on_update() {
    if (!set_up_.done) f_initialize();
    f_bicycle_pose();
    f_read_stick();
    if (key_forward != 0.0f || key_rotate != 0.0f) run_speed = f_run_speed();
    const std::string& gui = cs_main::gui_state;
    // Only a raised tool, 2 to 5, is put away here, as soon as the avatar leaves standing or a GUI
    // other than these three opens. Codes -1, 0 and 1 pass untouched.
    if (wgun >= 2 &&
        (sit_state != posture::standing || (gui != "none" && gui != "nogui" && gui != "message")))
        f_wgun_reset();
    if (auto* rb = rb_comp.get(); rb && !rb->is_kinematic) f_fix_height(false);
    f_kiss_lean(engine::time::delta());
}

void cs_body::on_fixed_update() {
    if (sit_state == posture::in_bed || sit_state == posture::deck_chair) f_ico_spawn("zzz");
    f_idle_tick();
    f_action_scan();
    f_gravity_assist();
    f_upright_lock();
    const bool can_move = f_can_move();  // before an arrival can free the avatar this step
    f_walkto_step();
    f_movement(can_move);
    f_angular_damping();
    f_standing_lock();
    f_crawl_start();
    f_walk_animation();
    f_step_sounds();
    f_sea_reset();
    f_splashes();
    f_ride_settle();
}

// Speculative detection is set before the body turns kinematic, and f_disable_kinematic goes the
// other way round, so neither leaves a kinematic body on continuous_dynamic even for a moment.
// Both look the body up on the owner, because rb_comp is empty until set-up has run.
void cs_body::f_enable_kinematic() {
    auto* rb = owner().get<engine::rigidbody>();
    if (!rb) return;
    rb->collision_detection = engine::collision_detection_mode::continuous_speculative;
    rb->is_kinematic = true;
    rb->interpolation = engine::rigidbody_interpolation::none;
}

void cs_body::f_disable_kinematic() {
    auto* rb = owner().get<engine::rigidbody>();
    if (!rb) return;
    rb->is_kinematic = false;
    rb->collision_detection = engine::collision_detection_mode::continuous_dynamic;
    rb->interpolation = engine::rigidbody_interpolation::interpolate;
}

// Restores the upright shape but keeps the current offsets. In shoes and off a seat the centre is
// 0.8 - 0.015 = 0.785, which puts the lower end 0.015 below the origin, where the soles are.
void cs_body::f_capsule_reset() {
    caps_center = 0.8f;
    auto* capsule = owner().get<engine::capsule_collider>();
    if (!capsule) return;
    capsule->radius = capsule_radius;
    capsule->height = capsule_height;
    capsule->direction = 1;
    capsule->center = {0.0f, caps_center - shoes_offset - scale_offset, 0.0f};
}

// The seat has to be read before the avatar is detached, since the bicycle and the pillow are
// found through it. The body is freed only after it has left its parent, and the capsule is reset
// last.
void cs_body::f_rb_reset() {
    engine::object& self = owner();
    engine::object* seat = self.parent();
    if (seat && seat->name == "trigger_bicycle") {
        engine::object* up = seat->parent();
        engine::object* frame = up ? up->parent() : nullptr;
        if (auto* bike = engine::component_on<cs_bicycle>(frame)) bike->f_deactivate();
        if (auto* anim = animator_comp.get()) {
            if (anim->has_state("metarig|LegsNone", 6)) anim->play("metarig|LegsNone", 6);
            if (anim->has_state("metarig|UpperNone", 5)) anim->play("metarig|UpperNone", 5);
        }
        // The body pillow rode along on the carrier: back into the hand, then put down here.
        if (engine::object* pillow = seat->find_child("pf_pillow")) {
            // The pickup spot carries the item's value, so that is copied into the hand slot
            // before the spot is destroyed.
            if (engine::object* pickup = pillow->find_child("pf_item_obtain")) {
                if (auto* spot = pickup->get<cs_action>())
                    cs_main::player.equip[hand_slot] = spot->obtain;
                world().destroy(engine::ref<engine::object>(pickup));
            }
            if (auto* c = pillow->get<engine::collider>()) c->is_trigger = false;
            if (auto* clothes = self.get<cs_clothes>()) clothes->obj_hold = pillow;
            if (cs_main* m = cs_main::manager()) m->f_pillow({});
        }
    }
    run_force = 0.0f;
    if (auto* obstacle = self.get<engine::nav_obstacle>()) obstacle->set_enabled(true);
    self.set_parent(nullptr, true);
    f_disable_kinematic();
    f_capsule_reset();
}

// From rest, 42 taps without decay give 2.94 and the 43rd is clamped to 3.
void cs_body::f_run() {
    run_wake = 10;
    run_force = std::clamp(run_force + 0.07f, 0.0f, 3.0f);
}

engine::routine cs_body::f_sfx_cooldown() {
    sfx_cooldown = 1;
    co_await engine::wait_seconds(0.3f);
    sfx_cooldown = 0;
}

engine::routine cs_body::f_ps_cooldown(float delay) {
    ps_cooldown = 1;
    co_await engine::wait_seconds(delay);
    ps_cooldown = 0;
}

// A walk-to with even one step left blocks the stick; at 0 the avatar is free again, provided
// posture and GUI allow it too.
bool cs_body::f_can_move() const {
    const std::string& gui = cs_main::gui_state;
    return posture::any_of(sit_state, {posture::standing, posture::crawling, posture::swimming,
                                       posture::swim_ring}) &&
           target_pos_counter < 1 &&
           (gui == "none" || gui == "inv_player" || gui == "message" || gui == "nogui");
}

}  // namespace game
