#pragma once
// Cameras: a view into the scene drawn into a rectangle of the screen or into a render
// texture. Enabled cameras draw every frame (headless: only those with a target texture);
// render() draws one now, which is how cameras that are off render on demand.
#include <memory>

#include "engine/core/colour.h"
#include "engine/core/math.h"
#include "engine/render/registration.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"

namespace engine {

enum class camera_clear { skybox, solid_colour, depth_only, nothing };

struct view_ray {
    vec3 origin{0.0f};
    vec3 direction{0.0f, 0.0f, 1.0f};
    vec3 point(float distance) const { return origin + direction * distance; }
};

class camera : public component {
public:
    camera() = default;
    camera(const camera& other);
    camera& operator=(const camera&) = delete;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    float field_of_view = 60.0f;  // vertical, degrees
    float near_clip = 0.3f;
    float far_clip = 1000.0f;
    bool orthographic = false;
    float orthographic_size = 5.0f;     // half height in units
    vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // viewport: x, y, width, height as fractions
    float depth = 0.0f;                 // lower draws first
    int culling_mask = -1;              // layers drawn (all)
    camera_clear clear_flags = camera_clear::skybox;
    colour background{0.19f, 0.30f, 0.47f, 1.0f};
    std::shared_ptr<render_texture> target_texture;

    // Draws this camera's view now into its target (or the screen image).
    void render();

    // The size of what the camera draws into (the target texture, else the screen), pixels.
    vec2 target_size() const;
    pixel_rect pixel_rect_viewport() const;
    float aspect() const;
    mat4 view_matrix() const;
    mat4 projection_matrix() const;

    // Screen points are pixels of the target with the origin bottom left and z the distance
    // in front of the camera; viewport points the same in 0..1.
    vec3 world_to_screen_point(const vec3& p) const;
    vec3 world_to_viewport_point(const vec3& p) const;
    vec3 screen_to_world_point(const vec3& p) const;
    vec3 viewport_to_world_point(const vec3& p) const;
    view_ray screen_point_to_ray(const vec2& p) const;
    view_ray viewport_point_to_ray(const vec2& p) const;

    // The first enabled camera tagged "MainCamera".
    static camera* main();

private:
    registration registered_;
};

}  // namespace engine
