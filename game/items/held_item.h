#pragma once
// The steps that putting a held model down shares between a float and the body pillow: the
// model (built again once when the hand lost it), taking it out of the hand, its pick-up, the
// emptied hand slot and the body it gets in the world.
#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"

namespace game {
class cs_main;
}

namespace game::held_item {

// The avatar's hand model, or null when the hand still has none after one rebuild.
engine::object* model(cs_main& m);
// Out of the hand: no parent, `layer`, the world scale of a loose item model.
void release(cs_main& m, engine::object& o, int layer);
// The pick-up child that gives `value` back; null (logged) without the manager's template.
engine::object* add_pickup(cs_main& m, engine::object& o, const std::string& value);
// The hand slot emptied and the hand model with it.
void empty_hand(cs_main& m);
// A body (added when there is none) with the same drag for moving and turning.
engine::rigidbody& add_body(engine::object& o, float mass, float drag);
void enable_floating(engine::object& o);

}  // namespace game::held_item
