/*
 * Runs one ride as a cycle of cart_step from 0 to 4 and back. f_rc_start1 pulls the lever and
 * starts the clip, on_fixed_update watches the clip's time and begins the slowing, and f_rc_stop
 * frees the riders and returns to 0. on_update eases the lever in steps 1 and 4 and the field of
 * view in every step but 0, while the sounds follow the measured speed in all of them.
 */
#include "game/world/cs_cart.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/scene/lookup.h"
#include "game/core/cs_main.h"
#include "game/world/ride_view.h"

namespace game {

namespace {
constexpr float lever_pulled = -81.0f;  // degrees
constexpr float run_length = 64.0f;     // seconds of "cart5" before the train slows
constexpr float fade_seconds = 7.0f;
constexpr float slow_speed = 10.0f;  // units per second; slower counts as standing
constexpr float fov_base = 30.0f;    // degrees
constexpr float fov_step = 0.25f;    // per frame
constexpr float sound_ease = 0.04f;  // per physics step
constexpr float ride_pose = 8.0f;    // of the poses along "metarig|Pose"
constexpr float pose_fade = 0.2f;    // normalised time
const char* const rider_paths[] = {"obj_cart/trigger_rc/obj_player",
                                   "obj_cart/trigger_rc/obj_chara"};
}  // namespace

void cs_cart::on_start() {
    cart_step = 0;
    // Without this the first physics step would measure its speed from the origin.
    lastpos = transform().position();
    if (engine::object* car = owner().find_child("obj_cart"))
        car->transform().set_local_scale({-1.0f, 1.0f, 1.0f});
    clips_ = engine::ref<engine::animation>(owner().get<engine::animation>());
    rb_ = engine::ref<engine::rigidbody>(owner().get<engine::rigidbody>());
    obj_lever = engine::ref<engine::object>(owner().find_child("obj_cart/obj_lever"));
}

void cs_cart::f_rc_start() { start_routine(f_rc_start1()); }

void cs_cart::lever_sound() {
    if (auto* a = engine::component_on<engine::audio_source>(obj_lever)) a->play();
}

void cs_cart::set_lever(float degrees) {
    lever_x = degrees;
    if (engine::object* l = obj_lever.get())
        l->transform().set_local_rotation(engine::euler(lever_x, 0.0f, 0.0f));
}

// A negative normalized_time means the state is entered without a chosen start point. Riders are
// looked up on each call, so an empty seat is simply skipped.
void cs_cart::riders_pose(const std::string& state, float normalized_time) {
    for (const char* path : rider_paths) {
        auto* a = engine::component_on<engine::animator>(owner().find_child(path));
        if (!a) continue;
        if (normalized_time >= 0.0f)
            a->cross_fade(state, pose_fade, 1, normalized_time);
        else
            a->cross_fade_fixed(state, pose_fade, 1);
    }
}

engine::routine cs_cart::f_rc_start1() {
    // A pull during a ride is ignored until f_rc_stop has set the step back to 0.
    if (cart_step != 0) co_return;
    cart_step = 1;
    lever_x_target = lever_pulled;
    lever_sound();
    if (auto* c = clips_.get()) c->play("Idle");
    co_await engine::wait_seconds(1.0f);
    cart_step = 2;
    // on_update has been easing the lever for the past second and may stop short of the target, so
    // the exact angle is set here.
    set_lever(lever_pulled);
    riders_pose("metarig|Pose", ride_pose / static_cast<float>(cs_main::total_poses));
    if (auto* c = clips_.get()) {
        // on_fixed_update compares this time with run_length, so a time left from an earlier ride
        // would end the new one at once.
        c->set_time("cart5", 0.0f);
        c->set_speed("cart5", 1.0f);
        c->cross_fade("cart5", fade_seconds);
    }
}

engine::routine cs_cart::f_rc_stop() {
    // Counted from the start of slowing at 64 seconds, the riders are released at about 69 and the
    // train is idle again at about 70.
    co_await engine::wait_seconds(5.0f);
    cart_step = 4;
    riders_pose("metarig|HoldNone", -1.0f);
    lever_x_target = 0.0f;
    lever_sound();
    co_await engine::wait_seconds(1.0f);
    set_lever(0.0f);
    // on_update leaves the camera alone in step 0, so the base view has to be restored before the
    // step changes.
    ride_view::set_field_of_view(fov_base);
    cart_step = 0;
}

void cs_cart::EnableLift() {
    if (auto* a = lift_sound.get()) a->play();
}

void cs_cart::DisableLift() {
    if (auto* a = lift_sound.get()) a->stop();
}

void cs_cart::on_update() {
    const float dt = engine::time::delta();
    if (cart_step == 1 || cart_step == 4)
        set_lever(engine::lerp(lever_x, lever_x_target, dt * 3.0f));
    if (cart_step == 0) return;
    const engine::rigidbody* rb = rb_.get();
    float speed = rb ? glm::length(rb->velocity()) : 0.0f;
    if (speed < slow_speed) speed = 0.0f;
    // The target moves a fixed 0.25 per frame and cart_vel smooths it again. For a steady speed of
    // 20 it needs 80 frames from 0, and the view then settles near 50 degrees.
    if (cart_vel_target < speed)
        cart_vel_target += fov_step;
    else if (cart_vel_target > speed)
        cart_vel_target -= fov_step;
    cart_vel = engine::lerp(cart_vel, cart_vel_target, dt * 6.0f);
    ride_view::set_field_of_view(cart_vel + fov_base);
}

void cs_cart::sounds(float speed) {
    for (std::size_t i = 0; i < a_sources.size(); ++i) {
        engine::audio_source* a = a_sources[i].get();
        // A source plays its part only if all three tuning lists have an entry for it.
        if (!a || i >= min_pitch.size() || i >= min_volume.size() || i >= pitch_per_velocity.size())
            continue;
        const float gain = speed * pitch_per_velocity[i];
        a->pitch = engine::lerp(a->pitch, min_pitch[i] + gain, sound_ease);
        // The gain is clamped for volume but not for pitch: speed 20 with a factor of 0.1 gives 2,
        // so pitch heads for its minimum plus 2 and volume for its minimum plus 7.
        a->volume = engine::lerp(a->volume, std::clamp(gain, 0.0f, 1.0f) * 7.0f + min_volume[i],
                                 sound_ease);
    }
}

void cs_cart::on_fixed_update() {
    const engine::vec3 here = transform().position();
    const float dt = engine::time::fixed_delta();
    // A step of zero length counts as standing, which avoids dividing by zero.
    sounds(dt > 0.0f ? glm::distance(here, lastpos) / dt : 0.0f);
    lastpos = here;
    const engine::animation* c = clips_.get();
    if (cart_step == 2 && c && c->time("cart5") > run_length) {
        // Leaving step 2 here makes this block run once per ride, so only one f_rc_stop is
        // started.
        cart_step = 3;
        clips_->cross_fade("Idle", fade_seconds);
        start_routine(f_rc_stop());
    }
}

}  // namespace game
