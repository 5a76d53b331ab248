/*
 * Runs one interaction spot: its collider and icon are switched together, and its icon is turned
 * to the main camera on each update. Curtain calls store a target weight, and on_update moves the
 * current weight toward it and hands it to the mesh through apply_curtain. The starting call sets
 * both weights at once, which leaves on_update no gap to close.
 */
#include "game/interaction/cs_action.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace game {

namespace {
constexpr float curtain_speed = 5.0f;      // share of the gap closed per second
constexpr float curtain_tolerance = 0.1f;  // weight units
constexpr float max_weight = 100.0f;

float clamp_weight(int w) { return static_cast<float>(std::clamp(w, 0, 100)); }
}  // namespace

void cs_action::on_awake() {
    engine::object* ico = owner().find_child("obj_ico");
    obj_ico = ico ? engine::ref<engine::object>(ico) : engine::ref<engine::object>();
}

void cs_action::on_update() {
    // The action name gates the easing: on another kind of spot f_curtains stores a target that
    // moves nothing, while f_curtains_start still applies its weight.
    if (action == "curtains" && std::fabs(cweight - cweight_target) > curtain_tolerance) {
        // The step is a share of the remaining gap, so the motion slows as it nears the target. At
        // 0.02 s per frame a tenth is closed: 0 to 100 goes 10, 19, 27.1. Within 0.1 of the target
        // it stops.
        cweight = engine::lerp(cweight, cweight_target, engine::time::delta() * curtain_speed);
        apply_curtain();
    }
    engine::object* ico = obj_ico.get();
    const engine::camera* cam = engine::camera::main();
    if (!ico || !cam) return;
    const engine::vec3 to_cam = cam->transform().position() - ico->transform().position();
    ico->transform().set_rotation(engine::look_rotation(to_cam, engine::vec3(0, 1, 0)));
}

void cs_action::f_activate() {
    auto* box = get<engine::box_collider>();
    if (!box) return;
    box->set_enabled(true);
    if (engine::object* ico = obj_ico.get()) ico->set_active(true);
}

void cs_action::f_deactivate() {
    auto* box = get<engine::box_collider>();
    if (!box) return;
    box->set_enabled(false);
    if (engine::object* ico = obj_ico.get()) ico->set_active(false);
}

void cs_action::f_destroy() {
    // Destroying the parent takes this spot with it as a child; a spot without a parent stays.
    if (engine::object* parent = owner().parent()) world().destroy(parent);
}

void cs_action::f_curtains(int cweight_new) { cweight_target = clamp_weight(cweight_new); }

void cs_action::f_curtains_start(int cweight_new) {
    cweight = cweight_target = clamp_weight(cweight_new);
    apply_curtain();
}

// The curtain's skinned mesh is on the furniture that owns the spot, or below it.
void cs_action::apply_curtain() const {
    engine::object* parent = owner().parent();
    if (!parent) return;
    auto* mesh = parent->get<engine::skinned_mesh_renderer>();
    if (!mesh) mesh = parent->get_in_children<engine::skinned_mesh_renderer>(true);
    if (mesh) mesh->set_blend_shape_weight(0, std::min(cweight, max_weight));
}

}  // namespace game
