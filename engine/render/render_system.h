#pragma once
// The render system: knows every enabled renderer, camera, light, projector, sky and UI
// source, prepares each camera's view on the CPU and has the GPU backend draw it in the
// frame's render phase. In a window every enabled camera draws and the picture is shown;
// headless nothing is drawn unless a camera has a target texture, a camera is asked to
// render, or a screenshot is asked for. The GL context is made only then.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/backend.h"
#include "engine/render/ui_draw.h"
#include "engine/scene/world.h"

namespace engine {

namespace platform {
class gl_surface;
}

class renderer;
class camera;
class light;
class projector;
class sky_renderer;

class render_system : public engine_system {
public:
    render_system();
    ~render_system() override;

    int order() const override { return 1000; }
    void render() override;
    void after_scene_load(const nlohmann::ordered_json& settings) override;

    // The window's GL surface (the app attaches it); without one rendering is offscreen.
    // The surface must outlive the system or be detached.
    void attach_surface(platform::gl_surface* surface);
    bool has_window() const;

    // The backend, made on first use; null when no GL context can be had.
    render_backend* backend();
    render_backend* existing_backend() const { return backend_.get(); }

    // Draws one camera now (render on demand).
    void render_camera(camera& cam);
    // Every screen camera (enabled, no target) drawn into the screen image, with the UI, read
    // back: the picture the player sees. Null when there is no GL.
    std::shared_ptr<texture> capture_screen();
    // At the end of this frame's render phase, writes the screen image as a PNG file.
    void request_screenshot(std::filesystem::path file);

    // The CPU side of one view: what the backend is given. Public for tests and tools.
    view_data build_view(const camera& cam) const;

    // Registration (components call these in on_enable / on_disable).
    void add(renderer* r);
    void remove(renderer* r);
    void add(camera* c);
    void remove(camera* c);
    void add(light* l);
    void remove(light* l);
    void add(projector* p);
    void remove(projector* p);
    void add(sky_renderer* s);
    void remove(sky_renderer* s);
    void add(ui_source* u);
    void remove(ui_source* u);

    const std::vector<camera*>& cameras() const { return cameras_; }
    const std::vector<renderer*>& renderers() const { return renderers_; }
    const std::vector<light*>& lights() const { return lights_; }
    sky_renderer* sky() const { return skies_.empty() ? nullptr : skies_.front(); }

    // Frames actually drawn (tests check headless runs draw nothing).
    int views_drawn() const { return views_drawn_; }

private:
    void draw_screen(bool present);
    void draw_camera(camera& cam);
    std::vector<camera*> sorted_cameras() const;
    void write_screenshot();

    std::vector<renderer*> renderers_;
    std::vector<camera*> cameras_;
    std::vector<light*> lights_;
    std::vector<projector*> projectors_;
    std::vector<sky_renderer*> skies_;
    std::vector<ui_source*> ui_sources_;
    platform::gl_surface* surface_ = nullptr;
    std::unique_ptr<platform::gl_surface> offscreen_;
    std::unique_ptr<render_backend> backend_;
    bool backend_failed_ = false;
    std::filesystem::path screenshot_;
    int views_drawn_ = 0;
    int vsync_applied_ = -1;
    mutable ui_draw_list ui_scratch_;
    ui_draw_list world_ui_scratch_;
    std::vector<world_ui_sheet> sheets_scratch_;
};

// Registers the render components with the type registry.
void register_render_types(type_registry& registry);

}  // namespace engine
