/*
 * Recognises a claw by its object name and writes the raising state straight into the machine;
 * with no cs_ufo on ufo_ref nothing happens.
 */
#include "game/minigames/cs_ufo_stop.h"

#include "engine/physics/collider.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "game/minigames/cs_ufo.h"

namespace game {

void cs_ufo_stop::on_trigger_enter(engine::collider& other) {
    const std::string& name = other.owner().name;
    if (name != "obj_ufo_clawr" && name != "obj_ufo_clawl") return;
    if (auto* ufo = engine::component_on<cs_ufo>(ufo_ref)) ufo->crane_state = crane::raising;
}

}  // namespace game
