#pragma once
// Putting a worn object or a garment bone under a bone of the body. The looks make an object
// at the bone (or lay a bone on it), make it the bone's child keeping its world pose, and then
// give it its local place. What that leaves is written at once here: the given local position
// and rotation, and the local scale that keeps the object's world scale, worked out as
// re-parenting keeping the world pose works it out. So no world pose is read back and no
// matrix inverted for a pose that is overwritten at once.
#include "engine/core/math.h"
#include "engine/scene/object.h"

namespace game {

inline void attach_at(engine::object& child, engine::object& parent, const engine::vec3& position,
                      const engine::quat& rotation) {
    if (child.parent() != &parent) {
        const engine::vec3 ws = child.transform().lossy_scale();
        child.set_parent(&parent, false);
        if (child.parent() == &parent) {
            const engine::vec3 ps = parent.transform().lossy_scale();
            child.transform().set_local_scale(engine::vec3(ps.x != 0 ? ws.x / ps.x : 0,
                                                           ps.y != 0 ? ws.y / ps.y : 0,
                                                           ps.z != 0 ? ws.z / ps.z : 0));
        }
    }
    child.transform().set_local_position(position);
    child.transform().set_local_rotation(rotation);
}

// An object made at the bone's world pose, or a bone laid on it: it coincides with the bone.
inline void attach_on(engine::object& child, engine::object& parent) {
    attach_at(child, parent, engine::vec3(0.0f), engine::identity_quat());
}

}  // namespace game
