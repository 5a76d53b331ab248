/*
 * Binds content names to component types and their fields, so that objects described in content
 * can be built and filled in by name. Each add call registers one type, and the field calls
 * chained to it pair a string with a member pointer. Name and member are separate: renaming a
 * member in C++ can leave its string alone, but changing a string breaks content that uses it.
 */
#include "game/registry.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_fields.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"
#include "game/world/buoyancy.h"
#include "game/world/cs_bicycle.h"
#include "game/world/cs_cart.h"
#include "game/world/cs_door.h"
#include "game/world/cs_drop.h"
#include "game/world/cs_fruit.h"
#include "game/world/cs_mgr.h"
#include "game/world/cs_petal.h"
#include "game/world/cs_rope.h"
#include "game/world/cs_weather.h"

namespace game {

// The content names of the world's objects: doors, rides, floats and the weather.
void register_world(engine::type_registry& r) {
    r.add<Buoyancy>("Buoyancy")
        .field("water_ref", &Buoyancy::water_ref)
        .field("water_float", &Buoyancy::water_float)
        .field("Density", &Buoyancy::Density);
    r.add<cs_bicycle>("cs_bicycle")
        .field("max_steer", &cs_bicycle::max_steer)
        .field("steer_angle", &cs_bicycle::steer_angle)
        .field("wheelColliders", &cs_bicycle::wheelColliders);
    r.add<cs_door>("cs_door")
        .field("door_state", &cs_door::door_state)
        .field("move_target", &cs_door::move_target)
        .field("door_lock", &cs_door::door_lock)
        .field("move_speed", &cs_door::move_speed);
    r.add<cs_drop>("cs_drop").field("kind", &cs_drop::kind).field("chance", &cs_drop::chance);
    // Registered without fields, so step is not offered to content by name.
    r.add<cs_mgr>("cs_mgr");
    r.add<cs_cart>("cs_cart");
    r.add<cs_weather>("cs_weather");
    // Only the links and the tuning values are listed. The running state, such as rope_angle and
    // rope_swing, is left out and starts from its defaults, at rest.
    r.add<cs_rope>("cs_rope")
        .field("link0", &cs_rope::link0)
        .field("link1", &cs_rope::link1)
        .field("link2", &cs_rope::link2)
        .field("link3", &cs_rope::link3)
        .field("curve", &cs_rope::curve)
        .field("rope_steps", &cs_rope::rope_steps)
        .field("rope_speed", &cs_rope::rope_speed);
    r.add<cs_fruit>("cs_fruit");
    r.add<cs_petal>("cs_petal");
}

}  // namespace game
