/*
 * Drives a claw crane as a state machine. The move calls push the carriage along x or z, and
 * f_crane_action starts a drop that passes through lowering, closing, raising, returning_z,
 * returning_x and opening back to idle. on_update does the motion by frame time, while
 * on_fixed_update counts physics steps to end a move or cut short a drop. Carriage and claw share
 * crane_state, and both work from the home positions that f_activate reads.
 */
#include "game/minigames/cs_ufo.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "game/minigames/minigame_helpers.h"

namespace game {

namespace {
constexpr float carriage_speed = 0.0025f;  // local units per second
constexpr float claw_speed = 0.25f;        // local units per second
constexpr float claw_turn = 50.0f;         // degrees per second
constexpr float claw_closed = -35.0f;      // degrees
constexpr float reach_x = 0.008f;          // local units from home
constexpr float reach_z = 0.0083f;         // local units from home
constexpr float grab_reach = 0.25f;        // world distance from the right claw
constexpr int move_hold = 5;               // physics steps
constexpr int drop_limit = 300;            // physics steps

engine::ref<engine::object> child_ref(engine::object& o, const char* path) {
    return engine::ref<engine::object>(o.find_child(path));
}
}  // namespace

void cs_ufo::on_awake() {
    find_parts();
    // Only the height is taken from the scene; x and z are zero, as in the position on_update
    // writes each frame.
    if (engine::object* b = obj_ufo_crane_b.get())
        start_pos = engine::vec3(0.0f, b->transform().local_position().y, 0.0f);
}

void cs_ufo::find_parts() {
    engine::object& self = owner();
    obj_ufo_crane = child_ref(self, "obj_ufo_crane");
    obj_ufo_crane_b = child_ref(self, "obj_ufo_crane/crane_b");
    obj_ufo_clawr = child_ref(self, "obj_ufo_crane/crane_b/obj_ufo_clawr");
    obj_ufo_clawl = child_ref(self, "obj_ufo_crane/crane_b/obj_ufo_clawl");
}

// Home is read once per scene: a flag rather than "x is still 0", so that a carriage whose home
// is at x 0, or a panel closed mid-move, never moves home to where the carriage stands.
void cs_ufo::f_activate() {
    find_parts();
    engine::object* carriage = obj_ufo_crane.get();
    engine::object* b = obj_ufo_crane_b.get();
    // The flag is set only once both parts are found, so a failed read is tried again on the next
    // activation.
    if (homes_read || !carriage || !b) return;
    homes_read = true;
    pos_x = carriage->transform().local_position().x;
    pos_z = carriage->transform().local_position().z;
    posb_y = b->transform().local_position().y;
    posb_y_current = posb_y;
    claw_angle = 0.0f;
}

void cs_ufo::f_crane_right() {
    // Presses count only while the crane is ready or already moving, so they cannot disturb a drop
    // in progress. A press may switch axis in the middle of a move.
    if (crane_state != crane::ready && crane_state != crane::moving_x &&
        crane_state != crane::moving_z)
        return;
    // Each press renews the hold to 5 physics steps: repeated calls keep the carriage moving, and
    // a single one stops after the fifth step.
    crane_counter = move_hold;
    crane_state = crane::moving_x;
}

void cs_ufo::f_crane_up() {
    if (crane_state != crane::ready && crane_state != crane::moving_x &&
        crane_state != crane::moving_z)
        return;
    crane_counter = move_hold;
    crane_state = crane::moving_z;
}

void cs_ufo::f_crane_action() {
    // Upper limit on the lowering, so a claw that never gets down to its depth still comes back
    // up.
    down_counter = drop_limit;
    crane_state = crane::lowering;
}

void cs_ufo::on_fixed_update() {
    if (down_counter > 0) --down_counter;
    // Running out skips closing and goes straight to raising. If the claw got down in time, the
    // counter reaches zero later with no effect, because the state is no longer lowering.
    if (down_counter == 0 && crane_state == crane::lowering) crane_state = crane::raising;
    if (crane_counter > 0) {
        --crane_counter;
        // The state is tested because a drop may begin with hold steps left over; without the test
        // they would throw the lowering back to ready.
        if (crane_counter == 0 &&
            (crane_state == crane::moving_x || crane_state == crane::moving_z))
            crane_state = crane::ready;
    }
}

void cs_ufo::on_update() {
    if (crane_state == crane::idle) return;
    const float dt = engine::time::delta();
    // One state's work per frame: a state reached this frame starts in the next.
    const int state = crane_state;
    if (state == crane::moving_x || state == crane::moving_z || state == crane::returning_z ||
        state == crane::returning_x)
        move_carriage(dt);
    else
        move_claw(dt);
    if (crane_state == crane::idle) return;  // the opening has put the claw at rest
    // Written every frame in the states that get here, so posb_y_current alone decides the height
    // and physics cannot push the part sideways.
    if (engine::object* b = obj_ufo_crane_b.get())
        b->transform().set_local_position(engine::vec3(0.0f, posb_y_current, 0.0f));
}

void cs_ufo::move_carriage(float dt) {
    engine::object* carriage = obj_ufo_crane.get();
    if (!carriage) return;
    engine::transform& t = carriage->transform();
    engine::vec3 p = t.local_position();
    // At 0.0025 units per second the full x reach of 0.008 takes 3.2 s.
    const float step = dt * carriage_speed;
    switch (crane_state) {
        case crane::moving_x:
            // Moves run from home towards smaller values. The limit is tested before the step, so
            // the carriage can pass it by less than one step.
            if (p.x > pos_x - reach_x) p.x -= step;
            break;
        case crane::moving_z:
            if (p.z > pos_z - reach_z) p.z -= step;
            break;
        // The way home is one axis at a time, z first and then x.
        case crane::returning_z:
            if (p.z < pos_z) p.z += step;
            if (p.z >= pos_z) {
                // Snapping to home removes the overshoot of the last step, so repeated rounds do
                // not drift.
                p.z = pos_z;
                crane_state = crane::returning_x;
            }
            break;
        case crane::returning_x:
            if (p.x < pos_x) p.x += step;
            if (p.x >= pos_x) {
                p.x = pos_x;
                // Let go only when both axes are home, and before the claws begin to open, so the
                // toy is free as they spread.
                f_release_toy();
                crane_state = crane::opening;
            }
            break;
        default:
            return;
    }
    t.set_local_position(p);
}

void cs_ufo::move_claw(float dt) {
    switch (crane_state) {
        case crane::lowering:
            // The depth is measured down from the home height posb_y, so the descent takes about
            // down_dist / 0.25 seconds.
            if (posb_y_current > posb_y - down_dist) posb_y_current -= dt * claw_speed;
            if (posb_y_current <= posb_y - down_dist) crane_state = crane::closing;
            break;
        case crane::closing:
            // From 0 to -35 degrees at 50 degrees per second, closing takes 0.7 s.
            if (claw_angle > claw_closed) claw_angle -= dt * claw_turn;
            set_claws(claw_angle);
            if (claw_angle <= claw_closed) crane_state = crane::raising;
            break;
        case crane::raising:
            if (posb_y_current < posb_y) posb_y_current += dt * claw_speed;
            if (posb_y_current >= posb_y) {
                // The catch is decided at the top, not at the bottom, so what counts is where the
                // toys are once the claw is back up.
                f_catch_toy();
                crane_state = crane::returning_z;
            }
            break;
        case crane::opening:
            if (claw_angle < 0.0f) claw_angle += dt * claw_turn;
            set_claws(claw_angle);
            if (claw_angle >= 0.0f) {
                // Clears the overshoot so the next closing starts from exactly zero.
                claw_angle = 0.0f;
                set_claws(0.0f);
                if (engine::object* b = obj_ufo_crane_b.get()) {
                    // Any speed the body picked up is cleared before it is put back, so it does
                    // not carry on from its rest position.
                    if (auto* rb = b->get<engine::rigidbody>())
                        rb->set_velocity(engine::vec3(0.0f));
                    b->transform().set_local_position(start_pos);
                }
                crane_state = crane::idle;
            }
            break;
        default:
            break;
    }
}

// Only the z angle is the claw's; its x and y stay as modelled.
void cs_ufo::set_claws(float angle) {
    for (const auto& claw : {obj_ufo_clawr, obj_ufo_clawl}) {
        engine::object* c = claw.get();
        if (!c) continue;
        const engine::vec3 e = c->transform().local_euler_angles();
        c->transform().set_local_euler_angles(engine::vec3(e.x, e.y, angle));
    }
}

void cs_ufo::f_catch_toy() {
    engine::object* claw = obj_ufo_clawr.get();
    engine::object* b = obj_ufo_crane_b.get();
    if (!claw || !b) return;
    const engine::vec3 at = claw->transform().position();
    for (const auto& slot : toy_array) {
        // One toy at most: the loop ends after a catch, and does nothing if a toy is still held.
        if (new_toy) break;
        engine::object* toy = slot.get();
        // Empty slots and toys 0.25 or more from the right claw are passed over; the left claw is
        // not measured.
        if (!toy || engine::distance(toy->transform().position(), at) >= grab_reach) continue;
        // Each toy in reach gets its own draw and is kept only on a 0. A failed draw moves on to
        // the next toy, so several close together give more chances.
        if (engine::random::range(0, 2) != 0) continue;
        // As a child of the moving part the toy travels with claw and carriage, and kinematic
        // keeps gravity from pulling it off.
        toy->set_parent(b, true);
        minigame::set_kinematic(toy, true);
        new_toy = slot;
    }
}

void cs_ufo::f_release_toy() {
    engine::object* toy = new_toy.get();
    // Emptied before the null test, so the next drop can catch again even if the held toy no
    // longer exists.
    new_toy.reset();
    if (!toy) return;
    // Undoes both halves of the catch: physics takes the toy over again, and it no longer follows
    // the crane.
    minigame::set_kinematic(toy, false);
    toy->set_parent(nullptr, true);
}

}  // namespace game
