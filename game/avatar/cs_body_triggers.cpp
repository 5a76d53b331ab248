// What the avatar sets off by walking into a trigger volume.
#include "engine/physics/collider.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "game/avatar/cs_body.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/minigames/cs_100m.h"

namespace game {

void cs_body::on_trigger_enter(engine::collider& other) {
    engine::object& volume = other.owner();
    if (volume.name == "trigger_finish" && cs_main::vr == vr_race)
        if (auto* race = engine::component_on<cs_100m>(volume.parent())) race->f_event_end();
}

}  // namespace game
