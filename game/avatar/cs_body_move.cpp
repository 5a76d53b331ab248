// The avatar's locomotion: the stick and the run speed of each frame, and the physics step's
// sections that push, turn, hold upright and hold still. Every force and torque is divided by
// the body size (plus 1), so a bigger avatar is not a faster one.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ray.h"
#include "engine/render/camera.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/avatar/camera_mode.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"

namespace game {

namespace {
constexpr float dead_zone = 0.01f;
constexpr float push = 450.0f;       // the walking and race force factor
constexpr float fall_boost = 0.35f;  // added to the fall speed each step
constexpr float fall_boost_from = -0.2f;
constexpr float fall_boost_to = -12.0f;
constexpr float ground_probe = 0.06f;
constexpr float drag_moving = 5.0f;
constexpr float drag_standing = 50.0f;
constexpr int ground_test_period = 60;  // steps

bool walking_state(const std::string& gui) {
    return gui == "none" || gui == "message" || gui == "nogui";
}

float yaw_of(const engine::quat& q) { return engine::to_euler(q).y; }

float wrap_once(float degrees) {
    if (degrees > 180.0f) return degrees - 360.0f;
    if (degrees < -180.0f) return degrees + 360.0f;
    return degrees;
}

// The main camera's transform; the game camera's object when no camera is tagged main.
const engine::transform* main_camera_transform(engine::world& w) {
    if (engine::camera* cam = engine::camera::main()) return &cam->transform();
    if (cs_camera* cam = w.find_component<cs_camera>()) return &cam->transform();
    return nullptr;
}
}  // namespace

void cs_body::f_read_stick() {
    const auto read = [](const char* name) {
        const float v = engine::input::axis(name);
        return v > -dead_zone && v < dead_zone ? 0.0f : v;
    };
    key_rotate = read("Horizontal");
    key_forward = read("Vertical");
}

float cs_body::f_run_speed() const {
    const bool running = engine::input::axis("Fire3") != 0.0f || cs_main::toggle_run;
    // An analogue stick short of its stop walks even with the run button.
    const bool at_stop =
        key_forward == 1.0f || key_forward == -1.0f || key_rotate == 1.0f || key_rotate == -1.0f;
    const bool sprint = running && at_stop;
    float speed = 1.0f;
    if (sprint) speed = sit_state == posture::standing ? (sea_level > 0.3f ? 1.3f : 2.25f) : 1.0f;
    switch (sit_state) {
        case posture::crawling:
            speed = 0.6f;
            break;
        case posture::swimming:
            speed = sprint ? 1.1f : 0.6f;
            break;
        case posture::swim_ring:  // turns but is not pushed once the water is too shallow
            speed = sea_level < 0.05f ? 0.0f : 0.1f;
            break;
        default:
            break;
    }
    return speed;
}

void cs_body::f_gravity_assist() {
    engine::rigidbody* rb = rb_comp.get();
    if (!rb || sit_state == posture::swimming) return;
    engine::vec3 v = rb->velocity();
    if (v.y < fall_boost_from && v.y > fall_boost_to) {
        v.y -= fall_boost;
        rb->set_velocity(v);
    }
}

void cs_body::f_upright_lock() {
    engine::rigidbody* rb = rb_comp.get();
    if (!rb || rb->is_kinematic) return;
    engine::transform& t = transform();
    const engine::quat upright = engine::euler(0.0f, yaw_of(t.rotation()), 0.0f);
    // Writing the same pose again would wake a resting body.
    if (std::abs(glm::dot(upright, t.rotation())) < 1.0f - 1e-7f) t.set_rotation(upright);
}

void cs_body::f_movement(bool can_move) {
    const std::string& gui = cs_main::gui_state;
    if (gui == "title") return;
    engine::rigidbody* own = rb_comp.get();
    engine::transform& t = transform();

    if (cs_main::vr == vr_race && run_force > 0.0f) {
        if (run_wake >= 1) --run_wake;
        // Never below 0: the last decay step must not push backwards.
        if (run_wake == 0) run_force = std::max(run_force - 0.05f, 0.0f);
        if (own) own->add_force(t.forward() * push * run_force * 2.25f / (bscale + 1.0f));
        return;
    }
    if (!can_move) return;

    const engine::transform* cam = main_camera_transform(world());
    const float cam_yaw = cam ? yaw_of(cam->rotation()) : 0.0f;
    const engine::vec3 up = t.up();

    if ((wgun == 2 || wgun == 3) && walking_state(gui) &&
        cs_camera::camera_lock == camera_mode::free) {
        // Strafing with a tool: face the camera's way, step along the stick.
        engine::vec3 aim = t.forward();
        if (wgun == 2) aim = engine::angle_axis(15.0f, engine::vec3(0, 1, 0)) * aim;
        if (!own) return;
        const float k = run_speed / (bscale + 1.0f);
        own->add_force(aim * push * k * key_forward);
        const engine::vec3 cam_right = cam ? cam->right() : engine::vec3(1, 0, 0);
        own->add_force(cam_right * push * k / 1.5f * key_rotate);
        const float e = wrap_once(yaw_of(t.rotation()) - cam_yaw + (wgun == 2 ? 15.0f : 0.0f));
        if (std::abs(e) > 3.0f) {
            const float hard = key_forward == 0.0f && key_rotate == 0.0f ? 7.0f : 1.0f;
            own->add_torque(up * (-1.25f) * hard * e / (2.0f * bscale + 1.0f));
        }
        return;
    }

    // In the swim ring the ring is pushed, along the avatar's own axes.
    engine::rigidbody* body = own;
    float force = push;
    if (sit_state == posture::swim_ring) {
        engine::object* p = owner().parent();
        body = engine::component_on<engine::rigidbody>(p ? p->parent() : nullptr);
        force = -push;
    }
    const auto posture_torque = [this](float base) {
        if (sit_state == posture::crawling || sit_state == posture::swimming) return base / 2.0f;
        if (sit_state == posture::swim_ring) return base / 10.0f;
        return base;
    };

    if (cs_main::sett.scheme == 0 || gui == "inv_player") {
        torque_speed = posture_torque(40.0f);
        if (!body) return;
        if (key_rotate > 0.3f || key_rotate < -0.3f)
            body->add_torque(up * torque_speed * key_rotate / (2.0f * bscale + 1.0f));
        if (key_forward > 0.0f && walking_state(gui))
            body->add_force(t.forward() * force * key_forward * run_speed / (bscale + 1.0f));
        return;
    }

    // Camera-relative: turn toward the stick as seen from the camera, walk once within 60.
    const float body_yaw = yaw_of(t.rotation()) + (sit_state == posture::swim_ring ? 180.0f : 0.0f);
    const engine::vec3 stick{key_rotate, 0.0f, key_forward};
    const engine::vec3 d = engine::angle_axis(cam_yaw - body_yaw, engine::vec3(0, 1, 0)) * stick;
    const float a = engine::angle(engine::vec3(0, 0, 1), d);
    torque_speed = posture_torque(std::clamp(a, 0.0f, 65.0f) + 1.0f);
    if (!body) return;
    if (a > 2.0f)
        body->add_torque(up * torque_speed * (d.x > 0.0f ? 1.0f : -1.0f) / (bscale + 1.0f));
    if (a < 60.0f && walking_state(gui)) {
        const float m = std::min(glm::length(stick), 1.0f);
        body->add_force(t.forward() * force * run_speed * m / (bscale + 1.0f));
    }
}

void cs_body::f_angular_damping() {
    engine::rigidbody* rb = rb_comp.get();
    if (!rb || std::abs(key_rotate) >= 0.5f || key_forward != 0.0f || target_pos_counter != 0)
        return;
    const engine::vec3 w = rb->angular_velocity();
    rb->set_angular_velocity(glm::length(w) < 0.01f ? engine::vec3(0.0f) : w / 5.0f);
}

void cs_body::f_standing_lock() {
    engine::rigidbody* rb = rb_comp.get();
    if (!rb) return;
    if (cs_main::vr == vr_race || key_forward != 0.0f || key_rotate != 0.0f ||
        target_pos_counter != 0 || sit_state == posture::swimming) {
        rb_lock_counter = ground_test_period;
        rb->drag = drag_moving;
        return;
    }
    engine::vec3 v = rb->velocity();
    if (v.x != 0.0f || v.z != 0.0f) rb->set_velocity({0.0f, v.y, 0.0f});
    if (rb_lock_counter >= 1) --rb_lock_counter;
    if (rb_lock_counter != 0) return;
    rb_lock_counter = ground_test_period;
    const engine::transform& t = transform();
    const engine::ray down(t.position() + t.up() * 0.01f, engine::vec3(0, -1, 0));
    const bool ground =
        world().system<engine::physics_world>().raycast(down, ground_probe, player_mask);
    rb->drag = ground ? drag_standing : drag_moving;
}

}  // namespace game
