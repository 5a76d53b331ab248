/*
 * Drives a sliding door as a small state machine. f_door only changes door_state; on_fixed_update
 * then moves the door until slide_open or slide_shut snaps it to its end and settles the state.
 * move_current is a positive distance whatever the sign of move_target, and both slides share it,
 * so a door reopened halfway carries on from where it stands.
 */
#include "game/world/cs_door.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {

namespace {
constexpr int request_cooldown = 10;  // physics steps
}  // namespace

void cs_door::on_awake() {
    pos_start = transform().position();
    // A scene that sets no speed would divide by zero; such a door moves in one step.
    move_step = move_speed > 0.0f ? move_target / move_speed : move_target;
}

void cs_door::f_door() {
    if (cooldown != 0 || move_target == 0.0f || door_lock != "0") return;
    // A request in mid-slide changes no state, yet still starts the cooldown.
    cooldown = request_cooldown;
    if (door_state == 0)
        door_state = 1;
    else if (door_state == 2)
        door_state = 3;
}

void cs_door::on_fixed_update() {
    if (cooldown > 0) --cooldown;
    if (door_state == 1)
        slide_open();
    else if (door_state == 3)
        slide_shut();
}

void cs_door::slide_open() {
    const float step = std::abs(move_step);
    const engine::vec3 right = transform().right();
    if (std::abs(move_current) < std::abs(move_target) - step) {
        transform().set_position(transform().position() + move_step * right);
        move_current += step;
        return;
    }
    // Placing the door from pos_start drops the rounding error of the summed steps (-1.4 over 30
    // is about -0.047 each).
    transform().set_position(pos_start + move_target * right);
    move_current = std::abs(move_target);
    door_state = 2;
}

void cs_door::slide_shut() {
    const float step = std::abs(move_step);
    if (move_current - step > 0.0f) {
        transform().set_position(transform().position() - move_step * transform().right());
        move_current -= step;
        return;
    }
    transform().set_position(pos_start);
    move_current = 0.0f;
    door_state = 0;
}

void cs_door::on_trigger_enter(engine::collider& other) {
    if (door_state != 3) return;
    engine::rigidbody* body = other.attached_rigidbody();
    // The tag is read from the body's owner when there is a body, since the collider may sit on
    // another object.
    const engine::object& who = body ? body->owner() : other.owner();
    if (who.tag == "Player" || who.tag == "Chara") door_state = 1;
}

}  // namespace game
