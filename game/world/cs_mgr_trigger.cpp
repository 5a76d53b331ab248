/*
 * Parents loose dynamic bodies to the trigger's parent object when they enter, so they turn with
 * it, and returns them to the scene root when they leave; obj_player and obj_chara are skipped
 * both ways.
 */
#include "game/world/cs_mgr_trigger.h"

#include "game/world/ride_carry.h"

namespace game {

namespace {
bool is_character(const engine::object& o) {
    return o.name == "obj_player" || o.name == "obj_chara";
}
}  // namespace

void cs_mgr_trigger::on_trigger_enter(engine::collider& other) {
    engine::rigidbody* rb = ride_carry::loose_body(other);
    if (rb && !is_character(rb->owner())) ride_carry::board(*rb, owner().parent());
}

void cs_mgr_trigger::on_trigger_exit(engine::collider& other) {
    engine::rigidbody* rb = ride_carry::loose_body(other);
    if (rb && !is_character(rb->owner())) ride_carry::leave(*rb);
}

}  // namespace game
