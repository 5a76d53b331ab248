/*
 * Draws the world once per frame from lists that components join and leave. For each camera,
 * build_view turns those lists into a plain view_data, draw_camera adds the UI quads and the
 * backend draws the result. Cameras with target textures go first, then the screen's cameras, then
 * the overlay UI. The backend and its GL context are made at first need, and a failure is
 * remembered until another surface is attached. The scratch lists are shared by successive views,
 * so a view's pointers into them hold only until the next one is prepared.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/gl_surface.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/image_effects.h"
#include "engine/render/light.h"
#include "engine/render/quality.h"
#include "engine/render/renderer.h"
#include "engine/scene/type_registry.h"

namespace engine {

namespace {
// Adding a pointer twice has no effect, so a component that registers again is not drawn twice.
// Order of registration is kept, and it decides which active sky wins and how the stable sorts
// break ties.
template <class T>
void add_unique(std::vector<T*>& v, T* p) {
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T>
void erase_one(std::vector<T*>& v, T* p) {
    // Removing a pointer that is not listed does nothing, and the others keep their order.
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
bool active(const component* c) { return c->is_active_and_enabled(); }

// Where the camera draws, from where, and how it clears.
void set_camera(view_data& v, const camera& cam) {
    // A raw pointer: the camera keeps ownership of the texture, so the view must not outlive it.
    // Null stands for the screen.
    v.target = cam.target_texture.get();
    const vec2 size = cam.target_size();
    v.target_width = static_cast<int>(size.x);
    v.target_height = static_cast<int>(size.y);
    v.viewport = cam.pixel_rect_viewport();
    v.view = cam.view_matrix();
    v.projection = cam.projection_matrix();
    v.camera_position = cam.transform().position();
    switch (cam.clear_flags) {
        case camera_clear::skybox:
            v.clear = clear_mode::skybox;
            break;
        case camera_clear::solid_colour:
            v.clear = clear_mode::solid_colour;
            break;
        case camera_clear::depth_only:
            v.clear = clear_mode::depth_only;
            break;
        case camera_clear::nothing:
            v.clear = clear_mode::nothing;
            break;
    }
    v.background = cam.background;
}

// Ambient light and fog from the scene's settings; the first active sky paints the
// background and may drive the ambient light.
void set_sky(view_data& v, const camera& cam, const std::vector<sky_renderer*>& skies) {
    const render_settings& rs = render_settings::current();
    v.ambient = rs.ambient_light;
    v.fog = fog_data{rs.fog, rs.fog_colour, rs.fog_start, rs.fog_end};
    const auto sky_r = std::find_if(skies.begin(), skies.end(), active);
    // With no active sky the scene's ambient light stands and the sky fields keep their defaults.
    if (sky_r == skies.end()) return;
    const sky_colours sc = (*sky_r)->colours();
    // The sky is painted only for a camera that clears to the skybox, but the colours are filled
    // in and the ambient light is driven for other cameras too.
    v.sky = cam.clear_flags == camera_clear::skybox;
    v.sky_top = sc.top;
    v.sky_horizon = sc.horizon;
    v.sky_ground = sc.ground;
    if ((*sky_r)->drive_ambient) v.ambient = sc.ambient;
}

// Lights: directional first (the sun), then by distance, as many as the shader takes.
std::vector<const light*> lights_in_view(const camera& cam, const std::vector<light*>& lights,
                                         const vec3& eye) {
    std::vector<const light*> ls;
    for (const light* l : lights)
        if (active(l) && l->intensity > 0.0f && cam.culling_mask != 0) ls.push_back(l);
    std::stable_sort(ls.begin(), ls.end(), [&](const light* a, const light* b) {
        const bool da = a->type == light_type::directional, db = b->type == light_type::directional;
        // Grouping directional lights at the front lets build_view find the sun by looking at the
        // first entry alone. Within each group the nearer light comes first.
        if (da != db) return da;
        return glm::distance(a->transform().position(), eye) <
               glm::distance(b->transform().position(), eye);
    });
    return ls;
}

light_data light_of(const light& l) {
    light_data d;
    d.kind = l.type == light_type::directional ? light_kind::directional
             : l.type == light_type::point     ? light_kind::point
                                               : light_kind::spot;
    d.position = l.transform().position();
    d.direction = l.transform().forward();
    d.col = l.color * l.intensity;
    d.range = l.range;
    // spot_angle is the full cone, so half of it is the angle from the axis: 60 degrees gives cos
    // 30, about 0.866. The clamp keeps the half angle between 0.5 and 89.5 degrees, so the cosine
    // stays above zero.
    d.spot_cos_outer = std::cos(glm::radians(std::clamp(l.spot_angle, 1.0f, 179.0f) * 0.5f));
    return d;
}

// The sun's shadow covers a box in front of the camera.
void set_shadow(view_data& v, const light& sun, const view_basis& basis) {
    constexpr float shadow_distance = 40.0f;  // units in front of the camera
    const float radius = shadow_distance * 0.5f;
    // With a distance of 40 the radius is 20, so the box is centred 20 units ahead and reaches
    // from the camera to 40 units out when it looks along a box axis.
    const vec3 centre = v.camera_position + basis.forward * radius;
    const vec3 dir = glm::normalize(sun.transform().forward());
    // lookAt needs an up vector that is not parallel to the view direction. With the sun almost
    // straight overhead the Y axis would be, so Z takes its place.
    const vec3 up = std::abs(dir.y) > 0.99f ? vec3(0, 0, 1) : vec3(0, 1, 0);
    // The light's eye stands 40 units back from the centre and the projection is 80 deep, so
    // casters up to 40 units towards the sun from the centre still fall inside the depth range.
    const mat4 view = glm::lookAtLH(centre - dir * radius * 2.0f, centre, up);
    const mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
    v.shadow.enabled = true;
    v.shadow.light_view_proj = proj * view;
    v.shadow.strength = std::clamp(sun.shadow_strength, 0.0f, 1.0f);
    v.shadow.soft = sun.shadows == light_shadows::soft;
}

// One draw per sub-mesh with a material, and the renderer's billboards with their depths.
void add_draws(view_data& v, const renderer& r, const view_basis& basis) {
    std::shared_ptr<const mesh> m;
    mat4 model;
    if (r.geometry(m, model) && m) {
        const bounds b = m->local_bounds().transformed(model);
        // Depth is measured along the camera's forward axis, not as straight distance: a centre 10
        // units ahead and 5 to the side has depth 10, and one behind the camera is negative.
        const float depth = glm::dot(b.center - v.camera_position, basis.forward);
        for (int i = 0; i < m->submesh_count(); ++i) {
            // Extra sub-meshes reuse the last material, extra materials draw nothing.
            if (r.shared_materials.empty()) break;
            // Three sub-meshes with two materials use slots 0, 1 and 1. The empty check above must
            // come first, since an empty list would make the slot -1 and wrap to a huge index.
            const auto slot = static_cast<std::size_t>(
                std::min<int>(i, static_cast<int>(r.shared_materials.size()) - 1));
            const auto& mat = r.shared_materials[slot];
            // A null slot skips just this sub-mesh. sort_draws calls through the material pointer
            // unchecked and relies on no null getting into the lists.
            if (!mat) continue;
            draw_item d{m,
                        i,
                        model,
                        mat,
                        depth,
                        r.sorting_order,
                        r.cast_shadows,
                        r.receive_shadows,
                        r.owner().layer()};
            (mat->transparent() ? v.transparent : v.opaque).push_back(std::move(d));
        }
    }
    // The list already holds batches of earlier renderers, so only those appended from this index
    // on get a depth here.
    const std::size_t before = v.billboards.size();
    r.billboards(basis, v.billboards);
    for (std::size_t i = before; i < v.billboards.size(); ++i) {
        auto& bb = v.billboards[i];
        vec3 c(0.0f);
        // The midpoint of two opposite corners is the centre of a quad, and the batch is sorted by
        // the mean of its quads' centres. An empty batch skips the division by zero below.
        for (const auto& q : bb.quads) c += (q.corners[0] + q.corners[2]) * 0.5f;
        if (!bb.quads.empty()) c /= static_cast<float>(bb.quads.size());
        bb.depth = glm::dot(c - v.camera_position, basis.forward);
    }
}

// Opaque: by queue, then front to back (less overdraw). Transparent: by queue and sorting
// order, then back to front so blending layers correctly.
void sort_draws(view_data& v) {
    // Ties keep the order in which renderers registered, so equal draws do not swap places between
    // frames and flicker.
    std::stable_sort(v.opaque.begin(), v.opaque.end(), [](const draw_item& a, const draw_item& b) {
        if (a.mat->queue() != b.mat->queue()) return a.mat->queue() < b.mat->queue();
        return a.depth < b.depth;
    });
    std::stable_sort(v.transparent.begin(), v.transparent.end(),
                     [](const draw_item& a, const draw_item& b) {
                         if (a.mat->queue() != b.mat->queue())
                             return a.mat->queue() < b.mat->queue();
                         if (a.sorting_order != b.sorting_order)
                             return a.sorting_order < b.sorting_order;
                         return a.depth > b.depth;
                     });
    std::stable_sort(v.billboards.begin(), v.billboards.end(),
                     [](const billboard_batch& a, const billboard_batch& b) {
                         if (a.sorting_order != b.sorting_order)
                             return a.sorting_order < b.sorting_order;
                         return a.depth > b.depth;
                     });
}

}  // namespace

render_system::render_system() = default;

render_system::~render_system() {
    // GL objects go before the context that owns them.
    backend_.reset();
    offscreen_.reset();
}

void render_system::add(renderer* r) { add_unique(renderers_, r); }
void render_system::remove(renderer* r) { erase_one(renderers_, r); }
void render_system::add(camera* c) { add_unique(cameras_, c); }
void render_system::remove(camera* c) { erase_one(cameras_, c); }
void render_system::add(light* l) { add_unique(lights_, l); }
void render_system::remove(light* l) { erase_one(lights_, l); }
void render_system::add(projector* p) { add_unique(projectors_, p); }
void render_system::remove(projector* p) { erase_one(projectors_, p); }
void render_system::add(sky_renderer* s) { add_unique(skies_, s); }
void render_system::remove(sky_renderer* s) { erase_one(skies_, s); }
void render_system::add(ui_source* u) { add_unique(ui_sources_, u); }
void render_system::remove(ui_source* u) { erase_one(ui_sources_, u); }

void render_system::attach_surface(platform::gl_surface* surface) {
    if (surface_ == surface) return;
    // The old backend's GL objects belong to the old surface's context, so they go while that
    // surface is still attached. Clearing the failure flag lets backend() try again with the new
    // one.
    backend_.reset();
    surface_ = surface;
    backend_failed_ = false;
}

bool render_system::has_window() const { return surface_ && surface_->has_window(); }

// Uses the attached surface if there is one, otherwise an offscreen context that this system owns.
// After a failure it returns null at once, so the error is logged once per attachment rather than
// each frame. Callers must check for null.
render_backend* render_system::backend() {
    if (backend_) return backend_.get();
    if (backend_failed_) return nullptr;
    platform::gl_surface* s = surface_;
    if (!s) {
        offscreen_ = platform::create_offscreen_context();
        s = offscreen_.get();
    }
    if (s) backend_ = gl::make_backend(*s);
    if (!backend_) {
        backend_failed_ = true;
        log::error("renderer: no OpenGL 3.3 context; nothing will be drawn");
        return nullptr;
    }
    const vec2 size = input::screen_size();
    backend_->set_screen_size(static_cast<int>(size.x), static_cast<int>(size.y));
    return backend_.get();
}

// Keys that are absent leave the current settings as they are, and so do colours that do not
// parse. A "fog" object without "enabled" turns the fog on, so {"start": 10} enables it and
// changes only the start.
void render_system::after_scene_load(const nlohmann::ordered_json& settings) {
    auto& rs = render_settings::current();
    if (auto f = settings.find("fog"); f != settings.end() && f->is_object()) {
        rs.fog = f->value("enabled", true);
        if (auto c = f->find("colour"); c != f->end() && c->is_string())
            if (auto col = parse_html_colour(c->get<std::string>())) rs.fog_colour = *col;
        rs.fog_start = f->value("start", rs.fog_start);
        rs.fog_end = f->value("end", rs.fog_end);
    }
    if (auto a = settings.find("ambient"); a != settings.end() && a->is_string())
        if (auto col = parse_html_colour(a->get<std::string>())) rs.ambient_light = *col;
}

view_data render_system::build_view(const camera& cam) const {
    view_data v;
    set_camera(v, cam);
    set_sky(v, cam, skies_);
    const std::vector<const light*> ls = lights_in_view(cam, lights_, v.camera_position);
    for (const light* l : ls) v.lights.push_back(light_of(*l));

    const engine::transform& ct = cam.transform();
    const view_basis basis{v.camera_position, ct.right(), ct.up(), ct.forward()};
    // Only the first light can cast the view's shadow. If that directional light has shadows off,
    // a second directional light does not take over.
    if (quality::shadows() && !ls.empty() && ls.front()->type == light_type::directional &&
        ls.front()->shadows != light_shadows::none)
        set_shadow(v, *ls.front(), basis);
    for (const renderer* r : renderers_)
        if (active(r) && r->visible_in_layer(cam.culling_mask)) add_draws(v, *r, basis);
    sort_draws(v);
    for (const projector* p : projectors_)
        if (active(p) && p->mat)
            v.projectors.push_back({p->projection_matrix(), p->mat, p->ignore_layers});
    v.effects = effects_of(cam.owner());
    return v;
}

// Builds the view, attaches the UI and hands both to the backend. The screen pass and
// render_camera both come through here, so view counting and texture versions are kept in one
// place.
void render_system::draw_camera(camera& cam) {
    render_backend* b = backend();
    if (!b) return;
    view_data v = build_view(cam);
    ui_scratch_.clear();
    // Only sources bound to this camera are laid out here, at the size of its target. Those
    // without a camera wait for the overlay pass in draw_screen.
    for (ui_source* u : ui_sources_)
        if (u->ui_camera() == &cam) u->build_ui(ui_scratch_, vec2(v.target_width, v.target_height));
    if (!ui_scratch_.quads.empty()) v.ui = &ui_scratch_;
    sheets_scratch_.clear();
    world_ui_scratch_.clear();
    for (ui_source* u : ui_sources_) u->build_world_ui(sheets_scratch_);
    const mat4 view_projection = v.projection * v.view;
    for (const world_ui_sheet& s : sheets_scratch_)
        if ((static_cast<unsigned>(cam.culling_mask) >> (s.layer & 31)) & 1u)
            project_world_ui(
                s, view_projection,
                vec2(static_cast<float>(v.viewport.width), static_cast<float>(v.viewport.height)),
                world_ui_scratch_);
    if (!world_ui_scratch_.quads.empty()) v.world_ui = &world_ui_scratch_;
    b->render_view(v);
    // The version changes with each drawing, which lets a holder of the texture notice that its
    // picture is new.
    if (cam.target_texture) ++cam.target_texture->contents_version;
    ++views_drawn_;
}

void render_system::render_camera(camera& cam) {
    if (cam.is_destroyed()) return;
    draw_camera(cam);
}

// Returns a separate list, so the registration order in cameras_ stays untouched.
std::vector<camera*> render_system::sorted_cameras() const {
    std::vector<camera*> out;
    for (camera* c : cameras_)
        if (active(c)) out.push_back(c);
    // Cameras drawing into textures first (the screen may show their pictures), then by depth.
    std::stable_sort(out.begin(), out.end(), [](const camera* a, const camera* b) {
        const bool ta = a->target_texture != nullptr, tb = b->target_texture != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    return out;
}

void render_system::draw_screen(bool present) {
    render_backend* b = backend();
    if (!b) return;
    const vec2 size = input::screen_size();
    // The window may have been resized since the backend was made, so the size is passed on before
    // each screen pass starts.
    b->set_screen_size(static_cast<int>(size.x), static_cast<int>(size.y));
    b->begin_screen();
    for (camera* c : sorted_cameras())
        if (!c->target_texture) draw_camera(*c);
    // draw_camera leaves the last camera's quads in this list, and without the clear they would be
    // drawn again in the overlay.
    ui_scratch_.clear();
    std::vector<ui_source*> overlay;
    for (ui_source* u : ui_sources_)
        if (!u->ui_camera()) overlay.push_back(u);
    std::stable_sort(overlay.begin(), overlay.end(),
                     [](ui_source* a, ui_source* c) { return a->sort_key() < c->sort_key(); });
    for (ui_source* u : overlay) u->build_ui(ui_scratch_, size);
    if (!ui_scratch_.quads.empty()) b->render_overlay(ui_scratch_);
    if (present) b->present();
}

// One frame: vsync, then texture cameras, then the screen. Texture cameras come first so that
// materials on screen show this frame's pictures.
void render_system::render() {
    // vsync_applied_ starts at -1, a value the setter never stores, so the first frame with a
    // surface applies the setting and later ones only a change.
    if (surface_ && quality::vsync_count() != vsync_applied_) {
        vsync_applied_ = quality::vsync_count();
        surface_->set_vsync(vsync_applied_);
    }
    // Headless, only cameras with targets draw, and the screen only for a screenshot.
    for (camera* c : sorted_cameras())
        if (c->target_texture) draw_camera(*c);
    if (!screenshot_.empty()) {
        write_screenshot();  // draws the screen
        // The screenshot path draws without presenting, so a window still has to be shown the
        // frame. Drawing again through draw_screen would render it twice.
        if (has_window() && backend()) backend()->present();
    } else if (has_window()) {
        draw_screen(true);
    }
}

std::shared_ptr<texture> render_system::capture_screen() {
    render_backend* b = backend();
    if (!b) return nullptr;
    draw_screen(false);
    render_texture* keep = render_texture::active();
    // With no active render texture the pixels are read from the screen. The caller's active
    // texture is put back afterwards, so a capture in the middle of a script does not redirect its
    // later reads.
    render_texture::set_active(nullptr);
    const vec2 size = input::screen_size();
    auto t = std::make_shared<texture>(static_cast<int>(size.x), static_cast<int>(size.y),
                                       texture_format::rgb24);
    t->read_pixels(pixel_rect{0, 0, t->width(), t->height()}, 0, 0);
    t->apply();
    render_texture::set_active(keep);
    return t;
}

void render_system::request_screenshot(std::filesystem::path file) {
    screenshot_ = std::move(file);
}

void render_system::write_screenshot() {
    const std::filesystem::path file = std::move(screenshot_);
    // A moved-from path has no guaranteed value, and render() takes a non-empty one as a request.
    // Clearing it before the capture also means a failed screenshot is not retried every frame.
    screenshot_.clear();
    auto shot = capture_screen();
    if (!shot) return;
    const std::vector<std::uint8_t> png = shot->encode_png();
    // A script or the flag may name a folder not made yet (out/ of a fresh checkout); it is
    // made, as the data folder is.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A folder that could not be made leaves the stream unopened, so this one test reports that
    // case as well as a failed open or write.
    if (!out)
        log::error("screenshot: cannot write ", file.string());
    else
        log::info("screenshot written to ", file.string());
}

// May create the GL context, where current_backend only looks: it returns null if the system or
// its backend does not exist yet. Code that merely has something to release should not bring up a
// context for it.
render_backend* acquire_backend() { return world::current().system<render_system>().backend(); }

render_backend* current_backend() {
    auto* s = world::current().find_system<render_system>();
    return s ? s->existing_backend() : nullptr;
}

// Appends the sheet's quads to the list in viewport pixels, keeping each corner's depth. A corner
// at 0.5 across an 800 pixel viewport lands at (0.25 + 0.5) * 800 = 600.
void project_world_ui(const world_ui_sheet& sheet, const mat4& view_projection, vec2 viewport,
                      ui_draw_list& out) {
    const mat4 m = view_projection * sheet.to_world;
    for (const ui_quad& q : sheet.quads.quads) {
        ui_quad p = q;
        bool visible = true;
        for (int k = 0; k < 4 && visible; ++k) {
            const vec4 clip = m * vec4(q.corners[k], 0.0f, 1.0f);
            // A corner at or behind the eye has no usable projection, since the divide would
            // mirror it or blow it up. The whole quad is dropped rather than cut, so a sheet can
            // lose quads close to the camera.
            if (clip.w <= 1e-6f) {
                visible = false;
                break;
            }
            const vec3 ndc = vec3(clip) / clip.w;
            p.corners[k] = (vec2(ndc) * 0.5f + 0.5f) * viewport;
            p.depth[k] = ndc.z;
        }
        // A clip rectangle in canvas units does not survive the projection.
        p.clip = false;
        if (visible) out.quads.push_back(std::move(p));
    }
}

}  // namespace engine
