#pragma once
// What the render system hands the GPU backend: one camera's view, fully prepared on the CPU
// (what to draw, in which order, with which lights, fog, sky and effects), so the backend only
// draws and the preparation can be tested without a GPU.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/colour.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/render/ui_draw.h"

namespace engine {

class mesh;
class material;

struct draw_item {
    std::shared_ptr<const mesh> geometry;
    int submesh = 0;
    mat4 model{1.0f};
    std::shared_ptr<const material> mat;
    float depth = 0.0f;  // distance from the camera along its view
    int sorting_order = 0;
    bool cast_shadows = true;
    bool receive_shadows = true;
    int layer = 0;
};

// A texture cast onto the opaque surfaces inside a frustum.
struct projector_data {
    mat4 to_texture{1.0f};  // world to texture space: x, y 0..1 across, z 0..1 near to far
    std::shared_ptr<const material> mat;
    int ignore_layers = 0;
};

// Camera-facing quads, already placed in world space (sprites and particles).
struct billboard_batch {
    struct quad {
        vec3 corners[4];  // bottom left, bottom right, top right, top left
        vec4 uv;          // (u0, v0, u1, v1)
        colour tint;
    };
    std::vector<quad> quads;
    std::shared_ptr<const material> mat;
    std::shared_ptr<const texture_base> tex;  // overrides the material's main texture
    float depth = 0.0f;
    int sorting_order = 0;
};

enum class light_kind { directional, point, spot };

struct light_data {
    light_kind kind = light_kind::directional;
    vec3 position{0.0f};
    vec3 direction{0.0f, 0.0f, 1.0f};  // where the light shines
    colour col = colour::white;        // times intensity
    float range = 10.0f;
    float spot_cos_outer = 0.0f;  // cos of half the spot angle
};

struct fog_data {
    bool enabled = false;
    colour col{0.5f, 0.5f, 0.5f, 1.0f};
    float start = 0.0f;
    float end = 300.0f;
};

enum class effect_kind { grayscale, blur, tilt_shift };
struct effect_data {
    effect_kind kind = effect_kind::grayscale;
    float amount = 1.0f;  // grayscale strength; blur radius in pixels; tilt-shift blur
    int iterations = 1;   // blur passes
    float focus = 0.5f;   // tilt-shift: the sharp band's centre (0 bottom, 1 top)
    float band = 0.2f;    // tilt-shift: half height of the sharp band
};

// The sun's shadow: a depth map from the first directional light that has shadows on.
struct shadow_data {
    bool enabled = false;
    mat4 light_view_proj{1.0f};  // world to the light's clip space
    float strength = 1.0f;
    bool soft = false;
};

enum class clear_mode { skybox, solid_colour, depth_only, nothing };

struct view_data {
    render_texture* target = nullptr;  // null: the screen image
    int target_width = 0, target_height = 0;
    pixel_rect viewport;
    mat4 view{1.0f}, projection{1.0f};
    vec3 camera_position{0.0f};
    clear_mode clear = clear_mode::skybox;
    colour background = colour::black;
    bool sky = false;  // draw the sky gradient as background
    colour sky_top, sky_horizon, sky_ground;
    colour ambient{0.2f, 0.2f, 0.2f, 1.0f};
    fog_data fog;
    std::vector<light_data> lights;  // the first few count
    shadow_data shadow;              // for lights[0]
    std::vector<draw_item> opaque;   // front to back
    std::vector<projector_data> projectors;
    std::vector<draw_item> transparent;  // back to front, merged with billboards by depth
    std::vector<billboard_batch> billboards;
    std::vector<effect_data> effects;
    const ui_draw_list* world_ui = nullptr;  // canvases in the world, depth-tested, after the scene
    const ui_draw_list* ui = nullptr;        // drawn over the view in its viewport
};

class render_backend {
public:
    virtual ~render_backend() = default;
    virtual void set_screen_size(int width, int height) = 0;
    // Starts a frame of the screen image (cleared to black).
    virtual void begin_screen() = 0;
    virtual void render_view(const view_data& view) = 0;
    // Draws screen-wide UI over everything.
    virtual void render_overlay(const ui_draw_list& ui) = 0;
    // Shows the screen image in the window, if there is one.
    virtual void present() = 0;
    // RGBA rows bottom first of the rectangle (clipped to the target; w/h give what was read).
    virtual std::vector<std::uint8_t> read_pixels(render_texture* target, const pixel_rect& r,
                                                  int& w, int& h) = 0;
    virtual bool create_target(render_texture& rt) = 0;
    virtual void release_target(render_texture& rt) = 0;
    virtual int max_samples() const = 0;
};

// The backend of the current world's render system, made on first use (an offscreen context
// when there is no window); null when no GL context can be had.
render_backend* acquire_backend();
// The backend if one exists already.
render_backend* current_backend();

}  // namespace engine
