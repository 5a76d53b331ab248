/*
 * Switches the object's first shared material to the glow shader when enabled, then sets its glow
 * from the light's intensity every frame. The handles are looked up again on each enable.
 */
#include "game/world/cs_gitd.h"

#include "engine/render/material.h"
#include "engine/scene/lookup.h"
#include "engine/scene/world.h"

namespace game {

void cs_gitd::on_enable() {
    dir_light = engine::ref<engine::object>(world().find("dir_light"));
    lk = engine::ref<engine::light>(engine::component_on<engine::light>(dir_light));
    rend = engine::ref<engine::renderer>(owner().get<engine::renderer>());
    engine::renderer* r = rend.get();
    if (r && !r->shared_materials.empty() && r->shared_materials[0])
        r->shared_materials[0]->shader = "Cel/GITD";
}

void cs_gitd::on_update() {
    const engine::light* l = lk.get();
    engine::renderer* r = rend.get();
    if (!l || !r || r->shared_materials.empty() || !r->shared_materials[0]) return;
    lk_intens = l->intensity;
    // An intensity of 1 gives no glow, 0.25 gives 1.5 and 0 gives the full 2.
    r->shared_materials[0]->set_float("_IllumPower", (1.0f - lk_intens) * 2.0f);
}

}  // namespace game
