/*
 * Runs one cabin's doors from its distance to the platform. The f_door_check routine starts a
 * slide and sends the gates their order, on_fixed_update carries the slide out, and step links the
 * two. Once the doors have shut, inside_check looks at who is aboard. Separately, the trigger
 * callbacks hand loose bodies to ride_carry.
 */
#include "game/world/cs_fw_trigger.h"

#include "engine/scene/lookup.h"
#include "engine/scene/world.h"
#include "game/companion/cs_chara.h"
#include "game/world/cs_fw_gates.h"
#include "game/world/ride_carry.h"

namespace game {

namespace {
constexpr int door_steps = 30;
constexpr float platform_reach = 0.9f;  // units from the platform
constexpr float check_seconds = 0.25f;
}  // namespace

void cs_fw_trigger::on_start() {
    engine::object* cabin = owner().parent();
    // The entrance is looked up under the cabin's parent, the doors under the cabin itself.
    // Without an entrance the routine keeps running but gives no orders.
    engine::object* above = cabin ? cabin->parent() : nullptr;
    obj_entrance = engine::ref<engine::object>(above ? above->find_child("obj_entrance") : nullptr);
    door = engine::ref<engine::object>(cabin ? cabin->find_child("obj_fw_door") : nullptr);
    door1 = engine::ref<engine::object>(cabin ? cabin->find_child("obj_fw_door1") : nullptr);
    engine::set_active(door, true);
    engine::set_active(door1, true);
    start_routine(f_door_check());
}

void cs_fw_trigger::tell_gates(const char* order) {
    if (auto* g = engine::component_on<cs_fw_gates>(obj_entrance)) g->f_activate(order);
}

engine::routine cs_fw_trigger::f_door_check() {
    for (;;) {
        if (const engine::object* e = obj_entrance.get()) {
            const float d = glm::distance(transform().position(), e->transform().position());
            // Opening starts only from fully closed and closing only from fully open, so a slide
            // is never reversed halfway and each change sends the gates a single order. A cabin
            // that arrives while its doors are still closing is picked up by a later check.
            if (d < platform_reach && step == 0) {
                tell_gates("open");
                step = 1;
            } else if (d > platform_reach && step == 2) {
                tell_gates("close");
                step = 3;
            }
        }
        co_await engine::wait_seconds(check_seconds);
    }
}

void cs_fw_trigger::on_fixed_update() {
    if (step != 1 && step != 3) return;
    engine::object* a = door.get();
    engine::object* b = door1.get();
    if (move_current < door_steps) {
        // With the default target, z moves 1.45 / 30, about 0.048, per step; after 30 such steps
        // the next one sets the exact end position.
        const engine::vec3 d =
            move_target / static_cast<float>(door_steps) * (step == 1 ? 1.0f : -1.0f);
        if (a) a->transform().set_local_position(a->transform().local_position() + d);
        if (b) b->transform().set_local_position(b->transform().local_position() - d);
        ++move_current;
        return;
    }
    move_current = 0;
    const engine::vec3 open = step == 1 ? move_target : engine::vec3(0.0f);
    if (a) a->transform().set_local_position(open);
    if (b) b->transform().set_local_position(-open);
    if (step == 1) {
        step = 2;
        return;
    }
    step = 0;
    // Checked only after the doors are shut, when boarding is over.
    inside_check();
}

void cs_fw_trigger::inside_check() {
    const engine::object* cabin = owner().parent();
    // Nothing happens unless the player is a child of this cabin and the companion is not.
    if (!cabin || !cabin->find_child("obj_player") || cabin->find_child("obj_chara")) return;
    if (auto* girl = engine::component_on<cs_chara>(world().find("obj_chara"))) girl->f_fw_warp();
}

void cs_fw_trigger::on_trigger_enter(engine::collider& other) {
    // A null result means the collider has no body to carry, and it is ignored.
    if (engine::rigidbody* rb = ride_carry::loose_body(other))
        ride_carry::board(*rb, owner().parent());
}

void cs_fw_trigger::on_trigger_exit(engine::collider& other) {
    if (engine::rigidbody* rb = ride_carry::loose_body(other)) ride_carry::leave(*rb);
}

}  // namespace game
