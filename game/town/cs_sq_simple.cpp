/*
 * Turns the motion of whatever carries the model into tail sway, and a click on it into a short
 * hop. Enabling starts a brief wait, after which the carrier's rigid body is looked up; from then
 * on each frame derives the tail targets from it and tests for a tap. A tap sets jump_cooldown,
 * and the physics steps count it down. That one counter blocks further taps, times the rise and
 * fall, and overrides the tail targets just before the bones are turned, so its thresholds have to
 * be changed together.
 */
#include "game/town/cs_sq_simple.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/camera_ray.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_ico_alert.h"
#include "game/dialogue/cs_message.h"

namespace game {

namespace {
constexpr float find_delay = 0.1f;  // seconds before the carrier is looked for
constexpr float tap_reach = 5.0f;   // units from the camera
constexpr int hop_steps = 35;
// The counter starts at 35: the tail is up from 35 to 26, down from 25 to 6, and free again for
// the last steps.
constexpr int tail_up_from = 26;       // hop steps left while the tail points up
constexpr int tail_down_from = 6;      // ... and then down
constexpr int landing_from = 25;       // below this the hop comes down
constexpr float hop_height = 0.0008f;  // local units (the head's scale)
constexpr float hop_rate = 16.0f;      // share of the way per second
constexpr float tail_up = 6.0f;
constexpr float tail_down = -5.0f;
constexpr float tail_still = 0.01f;
constexpr float tail_max = 6.0f;

engine::object* top_of(engine::object& o) {
    engine::object* top = &o;
    while (top->parent()) top = top->parent();
    return top;
}
}  // namespace

void cs_sq_simple::on_awake() {
    tail_bones = sq_look::find_tail(owner());
    // The rest height is read once, before any hop moves the model; a hop on a head ends at
    // exactly this value.
    start_y = target_y = transform().local_position().y;
}

void cs_sq_simple::on_enable() {
    // Cleared until the lookup is done, so a body kept from before the object was disabled does
    // not drive the tail.
    is_moving = false;
    start_routine(f_check_parent());
    animator_comp = engine::ref<engine::animator>(owner().get_in_children<engine::animator>(true));
    sq_look::play_tail(animator_comp.get());
}

engine::routine cs_sq_simple::f_check_parent() {
    // A parent set during this wait is still found; one set later is not looked for until the next
    // enable.
    co_await engine::wait_seconds(find_delay);
    engine::object* parent = owner().parent();
    parent_body = engine::ref<engine::rigidbody>(parent ? parent->get_in_parent<engine::rigidbody>()
                                                        : nullptr);
    is_moving = static_cast<bool>(parent_body);
}

void cs_sq_simple::f_follow_carrier() {
    engine::rigidbody* body = parent_body.get();
    engine::object* parent = owner().parent();
    if (!is_moving || !body || !parent) return;
    auto* agent = parent->get_in_parent<engine::nav_agent>();
    // A nav agent's velocity takes precedence over the body's. Turned into the squirrel's own
    // axes, only its forward part counts: 9 becomes 6, and moving backwards gives 0.
    const engine::vec3 v = agent ? agent->velocity() : body->velocity();
    const float forward = transform().inverse_transform_direction(v).z;
    tail_x_target = forward < tail_still ? 0.0f : std::clamp(forward, 0.0f, tail_max);
    tail_z_target = transform().inverse_transform_direction(body->angular_velocity()).y;
}

void cs_sq_simple::on_update() {
    f_follow_carrier();
    if (!engine::input::key_down("mouse 0") || jump_cooldown != 0) return;
    const engine::camera* cam = engine::camera::main();
    const auto* own = owner().get<engine::collider>();
    if (!cam || !own) return;
    const engine::ray r = engine::screen_point_to_ray(*cam, engine::input::mouse_position());
    engine::raycast_hit hit;
    // Only the squirrel's own collider is tested, so an object in front of it does not block the
    // tap.
    if (own->raycast(r, hit, tap_reach)) f_jump();
}

void cs_sq_simple::f_jump() {
    engine::object* parent = owner().parent();
    parent_name = parent ? parent->name : std::string();
    if (cs_main::gui_state == "phone_zoom") return;
    if (cs_main::gui_state == "date" && parent_name != "head") return;
    jump_cooldown = hop_steps;
    target_y = start_y + hop_height;
    if (auto* s = owner().get<engine::audio_source>()) s->play();
    sq_look::set_eyes(owner(), sq_cute);
    // Restarting the blink keeps the happy eyes on for 246 steps, well past the hop, until the
    // cycle closes them and later puts back the open ones.
    blink_state = 0;
    blink_count = 0;
    if (engine::object* tmpl = pf_ico_alert.get()) {
        const engine::vec3 at =
            transform().position() + engine::vec3(engine::random::range(-0.1f, 0.1f), 0.1f,
                                                  engine::random::range(-0.1f, 0.1f));
        if (engine::object* icon = world().instantiate(*tmpl, at, transform().rotation()))
            if (auto* ico = icon->get<cs_ico_alert>()) ico->kind = "heart";
    }
    if (top_of(owner())->name != "obj_chara") return;
    const bool cross = cs_chara::mood == "angry" || cs_chara::mood == "hungry";
    cs_message::f_gui_message(cross ? "sqangry" : "sqblush");
}

void cs_sq_simple::on_fixed_update() {
    sq_look::blink_step(owner(), blink_count, blink_state, sq_eyes, sq_blink);
    if (jump_cooldown <= 0) return;
    --jump_cooldown;
    // Away from a head the counter still runs for the tail and the tap lock, but the height stays
    // untouched.
    if (parent_name != "head") return;
    if (jump_cooldown < landing_from) target_y = start_y;
    engine::vec3 p = transform().local_position();
    p.y = engine::lerp(p.y, target_y, hop_rate * engine::time::fixed_delta());
    // The lerp only approaches its target, so the last steps set the rest height exactly and no
    // drift builds up over many hops.
    if (jump_cooldown <= 1) p.y = start_y;
    transform().set_local_position(p);
}

void cs_sq_simple::on_late_update() {
    if (jump_cooldown >= tail_up_from)
        tail_x_target = tail_up;
    else if (jump_cooldown >= tail_down_from)
        tail_x_target = tail_down;
    else if (!is_moving)
        tail_x_target = 0.0f;
    // The test for exactly 0 works because sway snaps small values to 0; after that the animated
    // pose is left alone.
    if (!is_moving && jump_cooldown <= 0 && tail_x_current == 0.0f) return;
    sq_look::sway(tail_bones, tail_x_current, tail_x_target, tail_z_current, tail_z_target, true);
}

}  // namespace game
