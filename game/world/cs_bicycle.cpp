/*
 * Carries a rider from mounting to dismounting. f_activate lets the pedals collide and hands the
 * pedal bones to the rider's feet, which must be set before the call. While active is set,
 * on_update turns the input axes into steering, motor torque and a rolling sound. f_deactivate
 * returns the bones to the rig at the rest positions noted in on_start. f_pedals places the crank
 * for a given phase, and both mount calls use it to begin from phase 0.
 */
#include "game/world/cs_bicycle.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"

namespace game {

namespace {
constexpr float steer_ease = 15.0f;       // per second
constexpr float handlebar_tilt = -19.0f;  // degrees about x
constexpr float saddle_step = -0.0004f;   // local units per tenth of body size
constexpr float rolling_from = 0.1f;      // units per second
constexpr float full_volume_speed = 5.0f;
}  // namespace

void cs_bicycle::on_start() {
    if (auto* rb = owner().get<engine::rigidbody>())
        if (const engine::object* c = centerOfMass.get())
            rb->set_center_of_mass(c->transform().local_position());
    // Rest positions are local to the parent the bones have now; f_deactivate writes them back
    // after a ride.
    if (const engine::object* b = pedal_bone_left.get())
        pedal_left_pos = b->transform().local_position();
    if (const engine::object* b = pedal_bone_right.get())
        pedal_right_pos = b->transform().local_position();
    collide_pedals(false);
}

// The switch works on the pair of layers, so it covers everything on them and not just this
// bicycle's pedals. The flag is inverted because the physics call asks what to ignore.
void cs_bicycle::collide_pedals(bool on) {
    world().system<engine::physics_world>().ignore_layer_collision(layer_loose, layer_pedals, !on);
}

void cs_bicycle::refresh_hud() {
    if (cs_main* m = cs_main::manager()) m->f_hold_update();
}

// Both bones take the crank's world rotation plus a fixed turn for their side, so the result is
// the same whether a foot or the rig is their parent.
void cs_bicycle::turn_pedal_bones() {
    const engine::object* crank = pedal_axis.get();
    if (!crank) return;
    const engine::quat r = crank->transform().rotation();
    if (engine::object* b = pedal_bone_left.get())
        b->transform().set_rotation(r * engine::euler(-180.0f, 0.0f, 90.0f));
    if (engine::object* b = pedal_bone_right.get())
        b->transform().set_rotation(r * engine::euler(-90.0f, 0.0f, -90.0f));
}

// One phase unit is a full turn starting from 180 degrees, so 0.25 puts the crank at 270. The
// crank must turn first: the pedals are then set level with the frame, and turn_pedal_bones reads
// the crank's new rotation.
void cs_bicycle::f_pedals(float anim_time) {
    if (engine::object* crank = pedal_axis.get())
        crank->transform().set_local_euler_angles({anim_time * 360.0f + 180.0f, 0.0f, 0.0f});
    for (engine::object* p : {pedal_left.get(), pedal_right.get()})
        if (p) p->transform().set_rotation(transform().rotation());
    turn_pedal_bones();
}

void cs_bicycle::f_activate(float bscale) {
    active = true;
    collide_pedals(true);
    // Comes before the bones change parent, so the feet receive them in the phase 0 orientation.
    f_pedals(0.0f);
    if (engine::object* b = pedal_bone_left.get()) b->set_parent(footl_bone.get(), true);
    if (engine::object* b = pedal_bone_right.get()) b->set_parent(footr_bone.get(), true);
    // The offset is absolute, so repeated mounts don't add up: a bscale of 1 puts the seat at
    // -0.004.
    if (engine::object* s = seat.get())
        s->transform().set_local_position({0.0f, bscale * 10.0f * saddle_step, 0.0f});
    refresh_hud();
    if (auto* a = audio_src.get()) {
        a->volume = 0.0f;
        a->stop();
    }
}

void cs_bicycle::f_deactivate() {
    active = false;
    collide_pedals(false);
    f_pedals(0.0f);
    engine::object* rig = rig_bicycle.get();
    if (engine::object* b = pedal_bone_left.get()) {
        // The parent has to change first, because the rest position written next is relative to
        // it.
        b->set_parent(rig, true);
        b->transform().set_local_position(pedal_left_pos);
    }
    if (engine::object* b = pedal_bone_right.get()) {
        b->set_parent(rig, true);
        b->transform().set_local_position(pedal_right_pos);
    }
    steer(0.0f, engine::time::delta());
    // on_update stops driving once active is false, so the last torque would stay on the wheels if
    // it were not cleared here.
    drive(0.0f);
    if (engine::object* s = seat.get()) s->transform().set_local_position(engine::vec3(0.0f));
    refresh_hud();
    if (auto* a = audio_src.get()) {
        a->volume = 0.0f;
        a->stop();
    }
}

void cs_bicycle::steer(float h, float dt) {
    // Closes a share of the remaining gap each call: with dt 0.02 the share is 0.3, so from 0
    // towards 30 degrees the angle goes to 9, then 15.3.
    steer_angle = engine::lerp(steer_angle, max_steer * h, dt * steer_ease);
    engine::wheel_collider* front = wheelColliders.empty() ? nullptr : wheelColliders[0].get();
    if (front) front->steer_angle = steer_angle;
    const float front_rpm = front ? front->rpm() : 0.0f;
    for (std::size_t i = 0; i < wheelColliders.size() && i < wheelMeshes.size(); ++i) {
        engine::object* mesh = wheelMeshes[i].get();
        const engine::wheel_collider* w = wheelColliders[i].get();
        if (!mesh || !w) continue;
        // The first two meshes follow the front wheel's speed, the rest their own collider's at
        // half the factor. At 60 rpm and dt 0.02 that is 6 degrees against 3.
        const float deg = i < 2 ? front_rpm / 10.0f * dt * 50.0f : w->rpm() / 10.0f * dt * 25.0f;
        mesh->transform().rotate({deg, 0.0f, 0.0f});
    }
    // Rebuilt from the frame's rotation each time, so steer_angle sets the bar's turn instead of
    // adding to it.
    if (engine::object* bar = steeringWheelMesh.get())
        bar->transform().set_rotation(engine::angle_axis(steer_angle, bar->transform().up()) *
                                      transform().rotation() *
                                      engine::euler(handlebar_tilt, 0.0f, 0.0f));
}

// Here max_speed is the torque at full input, not a speed cap. Wheel 0 is the front and 2 and 3
// are the rear; an index without a wheel is passed over, and an axle whose flag is off keeps its
// torque.
void cs_bicycle::drive(float v) {
    const float torque = max_speed * v;
    auto set = [&](std::size_t i) {
        if (i < wheelColliders.size())
            if (engine::wheel_collider* w = wheelColliders[i].get()) w->motor_torque = torque;
    };
    if (frontWheelDrive) set(0);
    if (rearWheelDrive) {
        set(2);
        set(3);
    }
}

void cs_bicycle::rolling_sound() {
    engine::audio_source* a = audio_src.get();
    const auto* rb = owner().get<engine::rigidbody>();
    if (!a || !rb) return;
    const float s = glm::length(rb->velocity());
    // The is_playing tests make play and stop act only on a change, not every frame. Volume then
    // grows with speed: 2.5 units per second gives 0.5, and 5 or more gives 1.
    if (s > rolling_from && !a->is_playing()) a->play();
    if (s < rolling_from && a->is_playing()) a->stop();
    if (a->is_playing()) a->volume = std::clamp(s / full_volume_speed, 0.0f, 1.0f);
}

void cs_bicycle::on_update() {
    if (!active) return;
    steer(engine::input::axis("Horizontal"), engine::time::delta());
    drive(engine::input::axis("Vertical"));
    rolling_sound();
}

}  // namespace game
