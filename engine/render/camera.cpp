/*
 * Describes a view of the world and converts points between world, viewport (0 to 1) and screen
 * (pixels) space. While enabled, a camera is listed with the render system by raw pointer, so
 * enabling and disabling have to stay paired. The conversions all build on the pixel viewport,
 * whose shape sets the aspect ratio, and on the view and projection matrices computed afresh from
 * the current fields; the inverse direction goes through a ray.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"

namespace engine {

// registered_ is left out on purpose of the list: a copy carrying the source's flag would skip its
// own registration in on_enable.
camera::camera(const camera& o)
    : component(o),
      field_of_view(o.field_of_view),
      near_clip(o.near_clip),
      far_clip(o.far_clip),
      orthographic(o.orthographic),
      orthographic_size(o.orthographic_size),
      rect(o.rect),
      depth(o.depth),
      culling_mask(o.culling_mask),
      clear_flags(o.clear_flags),
      background(o.background),
      target_texture(o.target_texture) {}

void camera::on_enable() {
    if (registered_.on) return;
    world().system<render_system>().add(this);
    registered_.on = true;
}

void camera::on_disable() {
    if (!registered_.on) return;
    // Looks the render system up without requiring it, so a camera can still be disabled when
    // there is none.
    if (auto* s = world().find_system<render_system>()) s->remove(this);
    registered_.on = false;
}

// Makes sure the render system does not keep a pointer to a destroyed camera; after an earlier
// disable this does nothing.
void camera::on_destroy() { on_disable(); }

void camera::render() { world().system<render_system>().render_camera(*this); }

vec2 camera::target_size() const {
    if (target_texture)
        return vec2(static_cast<float>(target_texture->width()),
                    static_cast<float>(target_texture->height()));
    return input::screen_size();
}

// Clamps and rounds the edges, not the size, so neighbouring views meet without a gap. On a target
// 101 pixels wide, the left half ends at pixel 50 and the right half starts there and is 51 wide.
// A rect reaching outside the target is cut, not moved.
pixel_rect camera::pixel_rect_viewport() const {
    const vec2 s = target_size();
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    const float x1 = std::clamp(rect.x + rect.z, 0.0f, 1.0f);
    const float y1 = std::clamp(rect.y + rect.w, 0.0f, 1.0f);
    const int px = static_cast<int>(std::nearbyint(x0 * s.x));
    const int py = static_cast<int>(std::nearbyint(y0 * s.y));
    return pixel_rect{px, py, static_cast<int>(std::nearbyint(x1 * s.x)) - px,
                      static_cast<int>(std::nearbyint(y1 * s.y)) - py};
}

float camera::aspect() const {
    const pixel_rect r = pixel_rect_viewport();
    return r.height > 0 ? static_cast<float>(r.width) / static_cast<float>(r.height) : 1.0f;
}

mat4 camera::view_matrix() const {
    // World to camera space: the camera looks along +z in our left-handed axes.
    const engine::transform& t = transform();
    // Only position and rotation are used, so scaling the object does not distort the view.
    return glm::inverse(glm::translate(mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()));
}

mat4 camera::projection_matrix() const {
    if (orthographic) {
        // orthographic_size is half the visible height: 5 with an aspect of 2 shows 20 by 10
        // units.
        const float h = orthographic_size, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, near_clip, far_clip);
    }
    return glm::perspectiveLH_NO(glm::radians(field_of_view), aspect(), near_clip, far_clip);
}

// The returned z is the distance along the view direction, not a depth buffer value. It is
// negative behind the camera, where perspective also mirrors x and y, so callers should check it
// before using them.
vec3 camera::world_to_viewport_point(const vec3& p) const {
    const vec4 view = view_matrix() * vec4(p, 1.0f);
    const vec4 clip = projection_matrix() * view;
    // In perspective w is 0 for a point in the camera's own plane, where the division is skipped.
    const vec3 ndc = clip.w != 0.0f ? vec3(clip) / clip.w : vec3(clip);
    return vec3(ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z);
}

vec3 camera::world_to_screen_point(const vec3& p) const {
    const vec3 v = world_to_viewport_point(p);
    const pixel_rect r = pixel_rect_viewport();
    return vec3(r.x + v.x * r.width, r.y + v.y * r.height, v.z);
}

vec3 camera::viewport_to_world_point(const vec3& p) const {
    // p.z is the distance in front of the camera's plane, not along the ray.
    const view_ray r = viewport_point_to_ray(vec2(p));
    // An orthographic ray starts on the near plane, so that distance is already covered: z = 10
    // with a near clip of 0.5 moves 9.5.
    if (orthographic) return r.origin + r.direction * (p.z - near_clip);
    // Rays away from the centre need more length to reach the same depth: with a dot product of
    // 0.8, z = 8 needs 10 units along the ray.
    const float along = glm::dot(r.direction, transform().forward());
    return r.origin + r.direction * (along > 0.0f ? p.z / along : p.z);
}

vec3 camera::screen_to_world_point(const vec3& p) const {
    const pixel_rect r = pixel_rect_viewport();
    // An empty viewport is treated as one pixel wide or high, which avoids a division by zero.
    const float w = r.width > 0 ? static_cast<float>(r.width) : 1.0f;
    const float h = r.height > 0 ? static_cast<float>(r.height) : 1.0f;
    return viewport_to_world_point(vec3((p.x - r.x) / w, (p.y - r.y) / h, p.z));
}

// Unprojects the point on the near plane (-1) and the far plane (1) and joins them. The divisions
// by w undo the perspective scaling and have to come before the subtraction.
view_ray camera::viewport_point_to_ray(const vec2& p) const {
    const mat4 inv = glm::inverse(projection_matrix() * view_matrix());
    const vec2 ndc = p * 2.0f - 1.0f;
    vec4 a = inv * vec4(ndc, -1.0f, 1.0f), b = inv * vec4(ndc, 1.0f, 1.0f);
    a /= a.w;
    b /= b.w;
    view_ray r;
    r.origin = vec3(a);
    r.direction = glm::normalize(vec3(b) - vec3(a));
    // The camera's position lies on the same line, so moving the origin there keeps the direction
    // valid. Orthographic rays are parallel and keep their own start points.
    if (!orthographic) r.origin = transform().position();
    return r;
}

view_ray camera::screen_point_to_ray(const vec2& p) const {
    const pixel_rect r = pixel_rect_viewport();
    const float w = r.width > 0 ? static_cast<float>(r.width) : 1.0f;
    const float h = r.height > 0 ? static_cast<float>(r.height) : 1.0f;
    return viewport_point_to_ray(vec2((p.x - r.x) / w, (p.y - r.y) / h));
}

// Gives the first listed camera whose owner has the tag, so with several the list order decides.
// Disabled cameras have left the list and are not found.
camera* camera::main() {
    auto* s = world::current().find_system<render_system>();
    if (!s) return nullptr;
    for (camera* c : s->cameras())
        if (c->owner().tag == "MainCamera") return c;
    return nullptr;
}

}  // namespace engine
