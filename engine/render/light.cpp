/*
 * Lights and projectors join the world's render_system when enabled and leave it when disabled or
 * destroyed, with a flag in each keeping repeated calls from adding or removing it twice.
 */
#include "engine/render/light.h"

#include "engine/render/render_system.h"
#include "engine/scene/world.h"

namespace engine {

void light::on_enable() {
    if (registered_.on) return;
    world().system<render_system>().add(this);
    registered_.on = true;
}

void light::on_disable() {
    if (!registered_.on) return;
    // find_system may give null, unlike the system call on enabling; then only the flag is
    // cleared.
    if (auto* s = world().find_system<render_system>()) s->remove(this);
    registered_.on = false;
}

void light::on_destroy() { on_disable(); }

void projector::on_enable() {
    if (registered_.on) return;
    world().system<render_system>().add(this);
    registered_.on = true;
}

void projector::on_disable() {
    if (!registered_.on) return;
    if (auto* s = world().find_system<render_system>()) s->remove(this);
    registered_.on = false;
}

void projector::on_destroy() { on_disable(); }

mat4 projector::projection_matrix() const {
    const engine::transform& t = transform();
    const mat4 view =
        glm::inverse(glm::translate(mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()));
    mat4 proj;
    if (orthographic) {
        const float h = orthographic_size, w = h * aspect_ratio;
        proj = glm::orthoLH_ZO(-w, w, -h, h, near_clip, far_clip);
    } else {
        proj =
            glm::perspectiveLH_ZO(glm::radians(field_of_view), aspect_ratio, near_clip, far_clip);
    }
    // Clip x, y from -1..1 to 0..1 texture space.
    const mat4 bias = glm::translate(mat4(1.0f), vec3(0.5f, 0.5f, 0.0f)) *
                      glm::scale(mat4(1.0f), vec3(0.5f, 0.5f, 1.0f));
    // Read from right to left: world to projector space, projection, bias. The bias offset is
    // multiplied by w, so it still holds after a perspective divide: x = -1 becomes -1 * 0.5 + 0.5
    // = 0.
    return bias * proj * view;
}

}  // namespace engine
