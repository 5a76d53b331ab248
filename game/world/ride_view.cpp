/*
 * Reads and writes the main camera's field of view, looking the camera up on each call; without
 * one, setting does nothing.
 */
#include "game/world/ride_view.h"

#include "engine/render/camera.h"

namespace game::ride_view {

void set_field_of_view(float degrees) {
    if (engine::camera* cam = engine::camera::main()) cam->field_of_view = degrees;
}

float field_of_view() {
    const engine::camera* cam = engine::camera::main();
    return cam ? cam->field_of_view : 0.0f;
}

}  // namespace game::ride_view
