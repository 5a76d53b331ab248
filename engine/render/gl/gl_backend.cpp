/*
 * Draws prepared views with OpenGL 3.3 into a screen image kept off the window or into render
 * textures, and copies the screen image to the window on present. A view goes through shadow map,
 * clear, opaque meshes, projectors, transparent items and UI, then through filters if it has
 * effects. Meshes and textures are uploaded on first use, cached by id and sent again when their
 * version changes. Ids queued for release are freed at the start of the next screen or view. The
 * steps share GL state, so each relies on what the ones before it set or put back.
 */
#include "engine/render/gl/gl_backend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/platform/gl_surface.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/quality.h"

namespace engine::gl {

namespace {

GLuint compile(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char msg[2048] = {};
        glGetShaderInfoLog(s, sizeof msg, nullptr, msg);
        log::error("renderer: shader does not compile: ", msg);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vs, const char* fs) {
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char msg[2048] = {};
        glGetProgramInfoLog(p, sizeof msg, nullptr, msg);
        log::error("renderer: program does not link: ", msg);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// A colour target with depth; multisampled targets resolve into `tex`.
struct target {
    // GL names are plain numbers here, so a copy of a target shares them and only destroy() frees
    // them. An fbo of 0 means the target has not been made.
    int w = 0, h = 0, samples = 1;
    bool half_float = false;
    GLuint fbo = 0, colour_rb = 0, depth_rb = 0;  // drawn into
    GLuint resolve_fbo = 0, tex = 0;              // sampled and read back
    bool dirty = false;                           // drawn since the last resolve

    // Overwrites the names it holds without freeing them, so a target already made needs destroy()
    // first. Sizes are raised to at least 1 and samples limited to the range 1 to max_samples: a
    // wish for 8 where 4 is the most gives 4. On failure the names made so far stay set for the
    // caller to destroy.
    bool make(int width, int height, int want_samples, bool half, int max_samples) {
        w = std::max(1, width);
        h = std::max(1, height);
        samples = std::clamp(want_samples, 1, std::max(1, max_samples));
        half_float = half;
        const GLenum fmt = half ? GL_RGBA16F : GL_RGBA8;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(fmt), w, h, 0, GL_RGBA,
                     half ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &depth_rb);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_rb);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (samples > 1) {
            // The depth storage is set before the colour buffer is bound, since both go through
            // the one GL_RENDERBUFFER binding. Depth and colour need the same sample count or the
            // framebuffer is incomplete.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
            glGenRenderbuffers(1, &colour_rb);
            glBindRenderbuffer(GL_RENDERBUFFER, colour_rb);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, fmt, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      colour_rb);
            // tex holds one sample per pixel and can't be attached beside the multisampled
            // buffers, so it gets a framebuffer of its own, into which resolve() blits.
            glGenFramebuffers(1, &resolve_fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
            resolve_fbo = fbo;
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depth_rb);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!ok) log::error("renderer: incomplete framebuffer ", w, " x ", h, " x", samples);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return ok;
    }

    // Brings tex up to date with what was drawn; called before tex is sampled or read back. Does
    // nothing unless something was drawn since the last call. The blit leaves the read and draw
    // framebuffer bindings on this target.
    void resolve() {
        if (!dirty) return;
        dirty = false;
        if (samples <= 1) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    // With one sample, resolve_fbo is the same name as fbo and must be deleted only once. All
    // names are then reset, so a second call does nothing and make() can follow.
    void destroy() {
        if (resolve_fbo && resolve_fbo != fbo) glDeleteFramebuffers(1, &resolve_fbo);
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (colour_rb) glDeleteRenderbuffers(1, &colour_rb);
        if (depth_rb) glDeleteRenderbuffers(1, &depth_rb);
        if (tex) glDeleteTextures(1, &tex);
        *this = target{};
    }
};

// The uploaded form of a mesh: one vertex buffer and one index buffer for all submeshes, with a
// range for each. A vao of 0 means not uploaded yet; version is the mesh's version at the last
// upload.
struct gpu_mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint64_t version = 0;
    std::vector<std::pair<std::size_t, GLsizei>> ranges;  // byte offset, index count
};

struct gpu_texture {
    GLuint tex = 0;
    std::uint64_t version = 0;
};

constexpr int floats_per_vertex = 12;  // position 3, normal 3, uv 2, colour 4

// Describes the interleaved vertex to the bound vertex array, reading from the buffer bound to
// GL_ARRAY_BUFFER, so both must be bound first. Attributes 0 to 3 start at floats 0, 3, 6 and 8,
// which is bytes 0, 12, 24 and 32 of a 48-byte vertex.
void vertex_layout() {
    const GLsizei stride = floats_per_vertex * sizeof(float);
    const int sizes[4] = {3, 3, 2, 4};
    std::size_t off = 0;
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(off * sizeof(float)));
        off += static_cast<std::size_t>(sizes[i]);
    }
}

bool unlit_shader(const std::string& s) {
    for (std::string_view w : {"Unlit", "Sprites", "Particles", "UI/", "Skybox"})
        if (s.find(w) != std::string::npos) return true;
    return false;
}

// Owns the GL objects it makes and holds the surface by reference, so the surface must outlive it.
// The public calls that use GL make the context current first; the private ones count on that.
class gl_backend : public render_backend {
public:
    explicit gl_backend(platform::gl_surface& s) : surface_(s) {}

    ~gl_backend() override {
        if (!surface_.make_current()) return;
        for (auto& [id, m] : meshes_) free_mesh(m);
        for (auto& [id, t] : textures_) glDeleteTextures(1, &t.tex);
        for (auto& [id, t] : targets_) t.destroy();
        screen_.destroy();
        for (auto& t : scratch_) t.destroy();
        glDeleteTextures(1, &white_);
        glDeleteBuffers(1, &stream_vbo_);
        glDeleteVertexArrays(1, &stream_vao_);
        glDeleteVertexArrays(1, &empty_vao_);
        for (GLuint p : {lit_, sky_, post_, ui_, depth_, projector_}) glDeleteProgram(p);
        if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
        if (shadow_tex_) glDeleteTextures(1, &shadow_tex_);
    }

    // Must succeed before any drawing call. The programs are linked first and one failure ends it;
    // those linked by then are freed by the destructor.
    bool init() {
        if (!surface_.make_current()) return false;
        if (epoxy_gl_version() < 33) {
            log::error("renderer: OpenGL 3.3 needed, the context gives ", epoxy_gl_version());
            return false;
        }
        lit_ = link(shaders::lit_vs, shaders::lit_fs);
        sky_ = link(shaders::screen_vs, shaders::sky_fs);
        post_ = link(shaders::screen_vs, shaders::post_fs);
        ui_ = link(shaders::ui_vs, shaders::ui_fs);
        depth_ = link(shaders::depth_vs, shaders::depth_fs);
        projector_ = link(shaders::lit_vs, shaders::projector_fs);
        if (!lit_ || !sky_ || !post_ || !ui_ || !depth_ || !projector_) return false;
        glGetIntegerv(GL_MAX_SAMPLES, &max_samples_);
        const std::uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // The core profile draws nothing without a vertex array bound, even for the full-screen
        // triangles that read no vertex data.
        glGenVertexArrays(1, &empty_vao_);
        glGenVertexArrays(1, &stream_vao_);
        glGenBuffers(1, &stream_vbo_);
        // The vertex array remembers the buffer and layout set here. Later uploads refill the same
        // buffer, so the layout needs no setting again.
        glBindVertexArray(stream_vao_);
        glBindBuffer(GL_ARRAY_BUFFER, stream_vbo_);
        vertex_layout();
        glBindVertexArray(0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        log::info("renderer: ", surface_.description());
        return true;
    }

    int max_samples() const override { return max_samples_; }

    // Rebuilds the screen image only when its size or sample count changes. The wanted count is
    // limited just as make() limits it; compared raw, a wish for 8 where 4 is the most would never
    // match and would rebuild the image on each call.
    void set_screen_size(int w, int h) override {
        w = std::max(1, w);
        h = std::max(1, h);
        const int samples = std::max(1, quality::anti_aliasing());
        if (screen_.fbo && screen_.w == w && screen_.h == h &&
            screen_.samples == std::clamp(samples, 1, std::max(1, max_samples_)))
            return;
        surface_.make_current();
        screen_.destroy();
        screen_.make(w, h, samples, false, max_samples_);
    }

    void begin_screen() override {
        surface_.make_current();
        collect_garbage();
        glBindFramebuffer(GL_FRAMEBUFFER, screen_.fbo);
        // A clear obeys the scissor, which render_overlay may leave on.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        screen_.dirty = true;
    }

    // Draws one view into its render texture, made here on first use, or into the screen image. A
    // target that can't be made, or a viewport that lies wholly outside it, skips the view.
    void render_view(const view_data& v) override {
        surface_.make_current();
        collect_garbage();
        target* dest = v.target ? target_for(*v.target) : &screen_;
        if (!dest || !dest->fbo) return;
        pixel_rect vp = clip_rect(v.viewport, dest->w, dest->h);
        if (vp.width <= 0 || vp.height <= 0) return;

        if (v.shadow.enabled) draw_shadow_map(v);
        // With effects the view is drawn into a scratch target, then filtered into place.
        target* draw = dest;
        pixel_rect draw_vp = vp;
        if (!v.effects.empty()) {
            // The scratch image is only as big as the viewport and starts at 0, 0. It has the
            // destination's sample count, so edges are smoothed alike. The last filter pass writes
            // back to vp.
            draw = &scratch(0, vp.width, vp.height, dest->samples);
            draw_vp = pixel_rect{0, 0, vp.width, vp.height};
        }
        glBindFramebuffer(GL_FRAMEBUFFER, draw->fbo);
        glViewport(draw_vp.x, draw_vp.y, draw_vp.width, draw_vp.height);
        glScissor(draw_vp.x, draw_vp.y, draw_vp.width, draw_vp.height);
        // Keeps clears within this view's rectangle, so that cameras sharing a target don't wipe
        // one another. A viewport alone doesn't limit glClear.
        glEnable(GL_SCISSOR_TEST);
        clear_view(v);
        draw_scene(v);
        // World canvases come first, as they test against the depth the scene has just left; the
        // screen canvas then goes over everything.
        if (v.world_ui) draw_ui(*v.world_ui, vec2(draw_vp.width, draw_vp.height), draw_vp, true);
        if (v.ui) draw_ui(*v.ui, vec2(draw_vp.width, draw_vp.height), draw_vp);
        draw->dirty = true;
        if (!v.effects.empty()) apply_effects(v, *draw, *dest, vp);
        dest->dirty = true;
        glDisable(GL_SCISSOR_TEST);
    }

    void render_overlay(const ui_draw_list& ui) override {
        surface_.make_current();
        glBindFramebuffer(GL_FRAMEBUFFER, screen_.fbo);
        const pixel_rect full{0, 0, screen_.w, screen_.h};
        glViewport(0, 0, screen_.w, screen_.h);
        draw_ui(ui, vec2(screen_.w, screen_.h), full);
        screen_.dirty = true;
    }

    void present() override {
        if (!surface_.has_window()) return;
        surface_.make_current();
        // The window blit may scale, which GL forbids from a multisampled source, so the samples
        // are resolved first and the single-sample framebuffer is read.
        screen_.resolve();
        int w = 0, h = 0;
        surface_.drawable_size(w, h);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_.resolve_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBlitFramebuffer(0, 0, screen_.w, screen_.h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        surface_.swap();
    }

    // Returns RGBA bytes, bottom row first, for the part of r inside the target; w and h report
    // that part's size and are 0 with an empty result. A render texture with no target yet gets
    // one here and reads as transparent black.
    std::vector<std::uint8_t> read_pixels(render_texture* rt, const pixel_rect& r, int& w,
                                          int& h) override {
        surface_.make_current();
        target* t = rt ? target_for(*rt) : &screen_;
        w = h = 0;
        if (!t || !t->fbo) return {};
        t->resolve();
        const pixel_rect c = clip_rect(r, t->w, t->h);
        if (c.width <= 0 || c.height <= 0) return {};
        w = c.width;
        h = c.height;
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t->resolve_fbo);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(c.x, c.y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }

    bool create_target(render_texture& rt) override {
        surface_.make_current();
        return target_for(rt) != nullptr;
    }

    void release_target(render_texture& rt) override {
        surface_.make_current();
        if (auto it = targets_.find(rt.id()); it != targets_.end()) {
            it->second.destroy();
            targets_.erase(it);
        }
        rt.mark_created(false);
    }

private:
    // Cuts a rectangle to the target by clamping both of its edges: x = -10 with width 50 gives x
    // 0 and width 40. One wholly outside ends with width or height 0, which callers test for.
    static pixel_rect clip_rect(const pixel_rect& r, int w, int h) {
        const int x0 = std::clamp(r.x, 0, w), y0 = std::clamp(r.y, 0, h);
        const int x1 = std::clamp(r.x + r.width, 0, w), y1 = std::clamp(r.y + r.height, 0, h);
        return pixel_rect{x0, y0, x1 - x0, y1 - y0};
    }

    // Finds the target of a render texture, or makes it on first use; null when that fails. Size,
    // samples and format are read only at that point, so a change to them needs release_target
    // first.
    target* target_for(render_texture& rt) {
        auto it = targets_.find(rt.id());
        if (it != targets_.end()) return &it->second;
        target t;
        if (!t.make(rt.width(), rt.height(), rt.anti_aliasing,
                    rt.format() == render_texture_format::argb_half, max_samples_)) {
            t.destroy();
            return nullptr;
        }
        rt.mark_created(true);
        return &targets_.emplace(rt.id(), t).first->second;
    }

    // Slot 0 receives a view before its effects, 1 and 2 the passes between. A slot is remade
    // whenever the asked size or samples differ from what it holds, so views of different sizes
    // with effects rebuild it in turn.
    target& scratch(int i, int w, int h, int samples) {
        target& t = scratch_[i];
        if (t.fbo && t.w == w && t.h == h && t.samples == samples) return t;
        t.destroy();
        t.make(w, h, samples, false, max_samples_);
        return t;
    }

    // Frees the GPU side of objects whose ids were queued for release. The queue doesn't tell the
    // kind, so each id is looked up in all three maps. The context must be current.
    void collect_garbage() {
        auto& ids = engine::detail::released_gpu_ids();
        for (std::uint64_t id : ids) {
            if (auto m = meshes_.find(id); m != meshes_.end()) {
                free_mesh(m->second);
                meshes_.erase(m);
            }
            if (auto t = textures_.find(id); t != textures_.end()) {
                glDeleteTextures(1, &t->second.tex);
                textures_.erase(t);
            }
            if (auto t = targets_.find(id); t != targets_.end()) {
                t->second.destroy();
                targets_.erase(t);
            }
        }
        ids.clear();
    }

    static void free_mesh(gpu_mesh& m) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
        m = gpu_mesh{};
    }

    // Gives the GPU copy of a mesh, sending the data only on first use or after its version has
    // changed. The reference stays valid while other meshes are added, until this one is freed.
    gpu_mesh& upload(const mesh& m) {
        gpu_mesh& g = meshes_[m.id()];
        if (g.vao && g.version == m.version()) return g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        std::vector<float> v(static_cast<std::size_t>(m.vertex_count()) * floats_per_vertex);
        for (std::size_t i = 0; i < m.positions.size(); ++i) {
            float* p = &v[i * floats_per_vertex];
            // Optional arrays may be missing or short: a vertex without its own gets an upward
            // normal, uv 0 or white.
            const vec3 n = i < m.normals.size() ? m.normals[i] : vec3(0, 1, 0);
            const vec2 uv = i < m.uvs.size() ? m.uvs[i] : vec2(0.0f);
            const colour c = i < m.colours.size() ? m.colours[i] : colour::white;
            const float vals[floats_per_vertex] = {m.positions[i].x,
                                                   m.positions[i].y,
                                                   m.positions[i].z,
                                                   n.x,
                                                   n.y,
                                                   n.z,
                                                   uv.x,
                                                   uv.y,
                                                   c.r,
                                                   c.g,
                                                   c.b,
                                                   c.a};
            std::memcpy(p, vals, sizeof vals);
        }
        std::vector<std::uint32_t> idx;
        g.ranges.clear();
        for (const auto& sub : m.submeshes) {
            // All submeshes share one index buffer, and each range starts where the indices so far
            // end: submeshes of 6 and 3 indices start at bytes 0 and 24.
            g.ranges.emplace_back(idx.size() * sizeof(std::uint32_t),
                                  static_cast<GLsizei>(sub.size()));
            // An index beyond the positions would make the GPU read outside the buffer, so it is
            // turned to vertex 0.
            for (std::uint32_t i : sub) idx.push_back(i < m.positions.size() ? i : 0);
        }
        // The vertex array records the index buffer binding as well as the layout, so it is bound
        // before and unbound after, or later binds would change it.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        vertex_layout();
        glBindVertexArray(0);
        g.version = m.version();
        return g;
    }

    // Turns an engine texture into a GL name, with white for null, an empty image or a render
    // texture with no target yet. Uploading binds to the active texture unit, so callers choose
    // the unit first. A multisampled render texture is resolved here, just before it is sampled.
    GLuint texture_of(const texture_base* tb) {
        if (!tb) return white_;
        if (auto* rt = dynamic_cast<const render_texture*>(tb)) {
            auto it = targets_.find(rt->id());
            if (it == targets_.end()) return white_;
            it->second.resolve();
            return it->second.tex;
        }
        const auto* t = dynamic_cast<const texture*>(tb);
        if (!t || t->width() == 0 || t->height() == 0) return white_;
        gpu_texture& g = textures_[t->id()];
        if (g.tex && g.version == t->version()) return g.tex;
        if (!g.tex) glGenTextures(1, &g.tex);
        glBindTexture(GL_TEXTURE_2D, g.tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, t->raw().data());
        // Point filtering skips mipmaps. The minifying filter must be a plain one when there are
        // none, or GL treats the texture as incomplete and samples black.
        const bool mips = t->mipmaps() && t->filter != filter_mode::point;
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
        const GLint mag = t->filter == filter_mode::point ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_LINEAR : mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        const GLint wrap = t->wrap == wrap_mode::repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        g.version = t->version();
        return g.tex;
    }

    // Uniform names are literals, so their addresses key the cache.
    GLint loc(GLuint prog, const char* name) {
        const auto key = std::make_pair(prog, name);
        auto it = locations_.find(key);
        if (it != locations_.end()) return it->second;
        // A name the program doesn't use gives -1, which is cached too and which glUniform calls
        // ignore.
        const GLint l = glGetUniformLocation(prog, name);
        locations_.emplace(key, l);
        return l;
    }
    struct loc_hash {
        std::size_t operator()(const std::pair<GLuint, const char*>& k) const {
            return std::hash<const void*>()(k.second) ^ (static_cast<std::size_t>(k.first) << 1);
        }
    };
    std::unordered_map<std::pair<GLuint, const char*>, GLint, loc_hash> locations_;

    // Clears or fills the view's background. A skybox view without a sky falls back to the
    // background colour; with one, colour is not cleared because the triangle covers the whole
    // rectangle. Other modes keep the colours already there.
    void clear_view(const view_data& v) {
        GLbitfield bits = 0;
        if (v.clear == clear_mode::solid_colour || (v.clear == clear_mode::skybox && !v.sky)) {
            glClearColor(v.background.r, v.background.g, v.background.b, v.background.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        if (v.clear != clear_mode::nothing) bits |= GL_DEPTH_BUFFER_BIT;
        // glClear obeys the depth mask, so depth writes must be on for the depth to be cleared.
        glDepthMask(GL_TRUE);
        if (bits) glClear(bits);
        if (v.clear == clear_mode::skybox && v.sky) {
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_BLEND);
            glDisable(GL_CULL_FACE);  // the full-screen triangle's winding is GL's, not ours
            glUseProgram(sky_);
            const mat4 inv = glm::inverse(v.projection * v.view);
            glUniformMatrix4fv(loc(sky_, "u_inv_view_proj"), 1, GL_FALSE, &inv[0][0]);
            glUniform3f(loc(sky_, "u_top"), v.sky_top.r, v.sky_top.g, v.sky_top.b);
            glUniform3f(loc(sky_, "u_horizon"), v.sky_horizon.r, v.sky_horizon.g, v.sky_horizon.b);
            glUniform3f(loc(sky_, "u_ground"), v.sky_ground.r, v.sky_ground.g, v.sky_ground.b);
            glBindVertexArray(empty_vao_);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
    }

    static constexpr int shadow_size = 2048;  // texels per side

    // Draws the depth of the shadow-casting opaque meshes as the light sees them, into one square
    // texture made on first use and drawn anew for each view with shadows.
    void draw_shadow_map(const view_data& v) {
        if (!shadow_fbo_) {
            glGenTextures(1, &shadow_tex_);
            glBindTexture(GL_TEXTURE_2D, shadow_tex_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_size, shadow_size, 0,
                         GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // With comparison on, a lookup tells whether the reference depth passes the test
            // rather than giving the depth itself, and linear filtering can blend several such
            // results.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glGenFramebuffers(1, &shadow_fbo_);
            glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex_,
                                   0);
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
        glViewport(0, 0, shadow_size, shadow_size);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Both faces cast: thin planes and open meshes still shade what lies under them.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth away from the light, more on slopes, so that a lit surface
        // doesn't shade itself through rounding.
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(depth_);
        glUniformMatrix4fv(loc(depth_, "u_view_proj"), 1, GL_FALSE,
                           &v.shadow.light_view_proj[0][0]);
        for (const draw_item& d : v.opaque) {
            if (!d.cast_shadows) continue;
            gpu_mesh& g = upload(*d.geometry);
            if (d.submesh < 0 || static_cast<std::size_t>(d.submesh) >= g.ranges.size()) continue;
            glUniformMatrix4fv(loc(depth_, "u_model"), 1, GL_FALSE, &d.model[0][0]);
            glBindVertexArray(g.vao);
            const auto& [off, count] = g.ranges[static_cast<std::size_t>(d.submesh)];
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(off));
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Sets what stays the same for the whole view in the lit program; material_uniforms and
    // draw_mesh_item then add what differs per draw and count on the program still being in use.
    void scene_uniforms(const view_data& v) {
        glUseProgram(lit_);
        shadow_on_ = v.shadow.enabled;
        glUniformMatrix4fv(loc(lit_, "u_shadow_vp"), 1, GL_FALSE, &v.shadow.light_view_proj[0][0]);
        glUniform1f(loc(lit_, "u_shadow_strength"), v.shadow.strength);
        glUniform1i(loc(lit_, "u_shadow_soft"), v.shadow.soft ? 1 : 0);
        glUniform1i(loc(lit_, "u_shadow_map"), 3);
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, shadow_tex_);
        glActiveTexture(GL_TEXTURE0);
        const mat4 vp = v.projection * v.view;
        glUniformMatrix4fv(loc(lit_, "u_view_proj"), 1, GL_FALSE, &vp[0][0]);
        glUniform3f(loc(lit_, "u_ambient"), v.ambient.r, v.ambient.g, v.ambient.b);
        glUniform3f(loc(lit_, "u_camera_pos"), v.camera_position.x, v.camera_position.y,
                    v.camera_position.z);
        glUniform4f(loc(lit_, "u_fog"), v.fog.enabled ? 1.0f : 0.0f, v.fog.start, v.fog.end, 0);
        glUniform3f(loc(lit_, "u_fog_colour"), v.fog.col.r, v.fog.col.g, v.fog.col.b);
        // Lights beyond max_lights are dropped from the end of the list, so their order decides
        // which ones count.
        const int n = std::min<int>(static_cast<int>(v.lights.size()), shaders::max_lights);
        glUniform1i(loc(lit_, "u_light_count"), n);
        vec4 pos[shaders::max_lights], dir[shaders::max_lights], col[shaders::max_lights];
        for (int i = 0; i < n; ++i) {
            const light_data& l = v.lights[static_cast<std::size_t>(i)];
            const float kind = l.kind == light_kind::directional ? 0.0f
                               : l.kind == light_kind::point     ? 1.0f
                                                                 : 2.0f;
            // Each light packs into three vectors whose fourth parts carry the kind (0
            // directional, 1 point, 2 otherwise), the range and the cosine of the outer cone. The
            // direction must not be zero, even for a point light, as it is normalised.
            pos[i] = vec4(l.position, kind);
            dir[i] = vec4(glm::normalize(l.direction), l.range);
            col[i] = vec4(l.col.r, l.col.g, l.col.b, l.spot_cos_outer);
        }
        if (n > 0) {
            glUniform4fv(loc(lit_, "u_light_pos"), n, &pos[0][0]);
            glUniform4fv(loc(lit_, "u_light_dir"), n, &dir[0][0]);
            glUniform4fv(loc(lit_, "u_light_colour"), n, &col[0][0]);
        }
        glUniform1i(loc(lit_, "u_tex0"), 0);
        glUniform1i(loc(lit_, "u_tex1"), 1);
        glUniform1i(loc(lit_, "u_tex2"), 2);
    }

    // Sends three texture layers with their scale, offset and tint, then the surface settings. A
    // null material draws plain white; override_tex replaces the first layer only.
    void material_uniforms(const material* m, const texture_base* override_tex, bool force_unlit) {
        static const char* tex_names[3] = {"_MainTex", "_MainTex2", "_MainTex3"};
        static const char* col_names[3] = {"_Color", "_Color2", "_Color3"};
        const char* st_u[3] = {"u_st0", "u_st1", "u_st2"};
        const char* col_u[3] = {"u_colour0", "u_colour1", "u_colour2"};
        int layers = 0;
        for (int i = 0; i < 3; ++i) {
            const texture_base* t = m ? m->get_texture(tex_names[i]).get() : nullptr;
            if (i == 0 && override_tex) t = override_tex;
            // One bit per extra layer: the second texture sets 1, the third 2, both 3. The first
            // has no bit, as something is bound for it in any case.
            if (i > 0 && t) layers |= 1 << (i - 1);
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
            glBindTexture(GL_TEXTURE_2D, texture_of(t));
            const vec2 s = m ? m->get_texture_scale(tex_names[i]) : vec2(1.0f);
            const vec2 o = m ? m->get_texture_offset(tex_names[i]) : vec2(0.0f);
            glUniform4f(loc(lit_, st_u[i]), s.x, s.y, o.x, o.y);
            const colour c =
                m && m->has_property(col_names[i]) ? m->get_colour(col_names[i]) : colour::white;
            glUniform4f(loc(lit_, col_u[i]), c.r, c.g, c.b, c.a);
        }
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(loc(lit_, "u_layers"), layers);
        const bool unlit = force_unlit || (m && unlit_shader(m->shader));
        glUniform1i(loc(lit_, "u_unlit"), unlit ? 1 : 0);
        const float cutoff = m && m->has_property("_Cutoff") ? m->get_float("_Cutoff") : 0.0f;
        glUniform1f(loc(lit_, "u_cutoff"),
                    m && m->transparent() ? std::max(cutoff, 0.002f) : cutoff);
        // Starts at black; _EmissionColor sets it and _IllumPower adds half its value to each
        // channel: 2 adds 1.0, -1 takes away 0.5.
        vec3 emission(0.0f);
        if (m && m->has_property("_EmissionColor")) {
            const colour e = m->get_colour("_EmissionColor");
            emission = vec3(e.r, e.g, e.b);
        }
        // Glow-in-the-dark: self-illumination scales with the power (negative dims).
        if (m && m->has_property("_IllumPower"))
            emission += vec3(m->get_float("_IllumPower") * 0.5f);
        glUniform3f(loc(lit_, "u_emission"), emission.x, emission.y, emission.z);
    }

    void draw_mesh_item(const draw_item& d) {
        gpu_mesh& g = upload(*d.geometry);
        if (d.submesh < 0 || static_cast<std::size_t>(d.submesh) >= g.ranges.size()) return;
        material_uniforms(d.mat.get(), nullptr, false);
        glUniform1i(loc(lit_, "u_shadow_on"), shadow_on_ && d.receive_shadows ? 1 : 0);
        glUniformMatrix4fv(loc(lit_, "u_model"), 1, GL_FALSE, &d.model[0][0]);
        // The inverse transpose keeps normals at right angles to their surface under uneven scale:
        // stretching x by 2 multiplies a normal's x by 0.5.
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix3fv(loc(lit_, "u_normal_mat"), 1, GL_FALSE, &nm[0][0]);
        // A mirrored matrix turns the winding around.
        glFrontFace(glm::determinant(glm::mat3(d.model)) < 0.0f ? GL_CCW : GL_CW);
        glBindVertexArray(g.vao);
        const auto& [off, count] = g.ranges[static_cast<std::size_t>(d.submesh)];
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(off));
    }

    // Builds the batch's quads on the CPU and draws them in one call, unlit and without shadows.
    // The corners are used as they are, with an identity model matrix, and nothing is sorted here.
    void draw_billboards(const billboard_batch& b) {
        if (b.quads.empty()) return;
        material_uniforms(b.mat.get(), b.tex.get(), true);
        glUniform1i(loc(lit_, "u_shadow_on"), 0);
        const mat4 id(1.0f);
        glUniformMatrix4fv(loc(lit_, "u_model"), 1, GL_FALSE, &id[0][0]);
        const glm::mat3 nm(1.0f);
        glUniformMatrix3fv(loc(lit_, "u_normal_mat"), 1, GL_FALSE, &nm[0][0]);
        std::vector<float> v;
        v.reserve(b.quads.size() * 6 * floats_per_vertex);
        static const int order[6] = {0, 1, 2, 0, 2, 3};
        for (const auto& q : b.quads) {
            const vec2 uv[4] = {
                {q.uv.x, q.uv.y}, {q.uv.z, q.uv.y}, {q.uv.z, q.uv.w}, {q.uv.x, q.uv.w}};
            for (int k : order) {
                const vec3& p = q.corners[k];
                const float vals[floats_per_vertex] = {p.x,      p.y,      p.z,      0,
                                                       0,        -1,       uv[k].x,  uv[k].y,
                                                       q.tint.r, q.tint.g, q.tint.b, q.tint.a};
                v.insert(v.end(), vals, vals + floats_per_vertex);
            }
        }
        // The corners may wind either way. Culling is turned on again because draw_scene's next
        // item may be a mesh.
        glDisable(GL_CULL_FACE);
        glBindVertexArray(stream_vao_);
        glBindBuffer(GL_ARRAY_BUFFER, stream_vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.quads.size() * 6));
        glEnable(GL_CULL_FACE);
    }

    // Draws the opaque meshes again for each projector, blending its texture over what is already
    // there. It must follow the opaque pass, whose depth decides which surfaces show. Each
    // projector must have a material.
    void draw_projectors(const view_data& v) {
        glUseProgram(projector_);
        const mat4 vp = v.projection * v.view;
        glUniformMatrix4fv(loc(projector_, "u_view_proj"), 1, GL_FALSE, &vp[0][0]);
        glUniform1i(loc(projector_, "u_tex"), 0);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the second drawing slightly nearer so that it passes the depth test against the
        // very same surfaces. With depth writes off, the shifted depth isn't kept.
        glPolygonOffset(-1.0f, -1.0f);
        for (const projector_data& p : v.projectors) {
            // Multiplying gives the shader's colour times what is there, so white leaves the
            // surface unchanged; other projectors blend by alpha.
            const bool multiply = p.mat->shader.find("Multiply") != std::string::npos;
            if (multiply)
                glBlendFunc(GL_DST_COLOR, GL_ZERO);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glUniform1i(loc(projector_, "u_multiply"), multiply ? 1 : 0);
            glUniformMatrix4fv(loc(projector_, "u_to_texture"), 1, GL_FALSE, &p.to_texture[0][0]);
            const colour c = p.mat->color();
            glUniform4f(loc(projector_, "u_colour"), c.r, c.g, c.b, c.a);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture_of(p.mat->main_texture().get()));
            for (const draw_item& d : v.opaque) {
                // A set bit leaves that layer out: a mask of 8 skips layer 3, as 8 >> 3 is 1.
                if ((static_cast<unsigned>(p.ignore_layers) >> d.layer) & 1u) continue;
                gpu_mesh& g = upload(*d.geometry);
                if (d.submesh < 0 || static_cast<std::size_t>(d.submesh) >= g.ranges.size())
                    continue;
                glUniformMatrix4fv(loc(projector_, "u_model"), 1, GL_FALSE, &d.model[0][0]);
                glFrontFace(glm::determinant(glm::mat3(d.model)) < 0.0f ? GL_CCW : GL_CW);
                glBindVertexArray(g.vao);
                const auto& [off, count] = g.ranges[static_cast<std::size_t>(d.submesh)];
                glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(off));
            }
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glFrontFace(GL_CW);
        // draw_scene goes on with materials, and glUniform writes to whichever program is in use.
        glUseProgram(lit_);
    }

    void draw_scene(const view_data& v) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        scene_uniforms(v);
        for (const draw_item& d : v.opaque) draw_mesh_item(d);
        if (!v.projectors.empty()) draw_projectors(v);
        // Transparent meshes and billboards together, back to front.
        glEnable(GL_BLEND);
        // Alpha has its own rule so that coverage adds up in the target: 0.5 over 0.5 gives 0.75,
        // where the colour rule would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent items are hidden by the opaque scene but don't write depth, so they can't
        // cut holes in one another where they cross.
        glDepthMask(GL_FALSE);
        // Merges the two lists, taking each in its stored order, so each must come sorted by
        // sorting_order and then far to near. The lower sorting_order goes first whatever the
        // depth; on a tie the greater depth does: a batch at 12 is drawn before a mesh at 10.
        // Equal depths take the mesh.
        std::size_t i = 0, j = 0;
        while (i < v.transparent.size() || j < v.billboards.size()) {
            bool mesh_next = j >= v.billboards.size();
            if (!mesh_next && i < v.transparent.size()) {
                const draw_item& a = v.transparent[i];
                const billboard_batch& b = v.billboards[j];
                mesh_next = a.sorting_order != b.sorting_order ? a.sorting_order < b.sorting_order
                                                               : a.depth >= b.depth;
            }
            if (mesh_next)
                draw_mesh_item(v.transparent[i++]);
            else
                draw_billboards(v.billboards[j++]);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glFrontFace(GL_CW);
    }

    // in_world: canvases placed in the scene, hidden behind what stands in front of them.
    void draw_ui(const ui_draw_list& ui, vec2 size, const pixel_rect& vp, bool in_world = false) {
        // size is what the shader gets as the canvas size; vp is where the canvas lies in the
        // framebuffer and serves the scissor. Quads are drawn in list order, so later ones cover
        // earlier ones.
        if (ui.quads.empty()) return;
        if (in_world) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_SCISSOR_TEST);
        glUseProgram(ui_);
        glUniform2f(loc(ui_, "u_screen"), size.x, size.y);
        glUniform1i(loc(ui_, "u_tex"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(stream_vao_);
        glBindBuffer(GL_ARRAY_BUFFER, stream_vbo_);
        // One draw per run of quads sharing a texture and clip.
        std::size_t start = 0;
        std::vector<float> v;
        static const int order[6] = {0, 1, 2, 0, 2, 3};
        while (start < ui.quads.size()) {
            const ui_quad& first = ui.quads[start];
            std::size_t end = start;
            v.clear();
            // Only neighbours merge, as drawing a later quad early would change what covers what:
            // textures A, A, B, A give three draws.
            while (end < ui.quads.size() && ui.quads[end].tex == first.tex &&
                   ui.quads[end].clip == first.clip && ui.quads[end].clip_rect == first.clip_rect) {
                const ui_quad& q = ui.quads[end];
                const vec2 uv[4] = {
                    {q.uv.x, q.uv.y}, {q.uv.z, q.uv.y}, {q.uv.z, q.uv.w}, {q.uv.x, q.uv.w}};
                for (int k : order) {
                    const float vals[floats_per_vertex] = {
                        q.corners[k].x, q.corners[k].y, q.depth[k], 0,        0,        0,
                        uv[k].x,        uv[k].y,        q.tint.r,   q.tint.g, q.tint.b, q.tint.a};
                    v.insert(v.end(), vals, vals + floats_per_vertex);
                }
                ++end;
            }
            // Clip rectangles are pixels from the viewport's lower left corner, as x, y, width and
            // height, so the viewport's origin is added: x 10 in a view at 400 clips from 410.
            if (first.clip)
                glScissor(vp.x + static_cast<int>(first.clip_rect.x),
                          vp.y + static_cast<int>(first.clip_rect.y),
                          static_cast<int>(first.clip_rect.z), static_cast<int>(first.clip_rect.w));
            else
                glScissor(vp.x, vp.y, vp.width, vp.height);
            glBindTexture(GL_TEXTURE_2D, texture_of(first.tex.get()));
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)),
                         v.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>((end - start) * 6));
            start = end;
        }
        // Undoes the last run's clip, so that what is drawn next in this view isn't cut by it.
        glScissor(vp.x, vp.y, vp.width, vp.height);
        glDisable(GL_BLEND);
        if (in_world) {
            glDepthMask(GL_TRUE);
            glDisable(GL_DEPTH_TEST);
        }
    }

    // Runs one full-screen filter from src into the framebuffer, viewport and scissor the caller
    // has bound. src must not be the texture being drawn into.
    void post_pass(GLuint src, int mode, float amount, vec2 step, vec2 band) {
        glUseProgram(post_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, src);
        glUniform1i(loc(post_, "u_src"), 0);
        glUniform1i(loc(post_, "u_mode"), mode);
        glUniform1f(loc(post_, "u_amount"), amount);
        glUniform2f(loc(post_, "u_step"), step.x, step.y);
        glUniform2f(loc(post_, "u_band"), band.x, band.y);
        glBindVertexArray(empty_vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    // Filters the drawn view through the effects, ping-ponging between two single-sample
    // scratch targets, and writes the last pass into the destination's viewport.
    void apply_effects(const view_data& v, target& drawn, target& dest, const pixel_rect& vp) {
        drawn.resolve();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        struct pass {
            int mode;
            float amount;
            vec2 step;
            vec2 band;
        };
        // The list is built whole first, because only the last pass may go to the destination and
        // the number of passes depends on the effects.
        std::vector<pass> passes;
        const vec2 texel(1.0f / static_cast<float>(vp.width), 1.0f / static_cast<float>(vp.height));
        for (const effect_data& e : v.effects) {
            switch (e.kind) {
                case effect_kind::grayscale:
                    passes.push_back({1, e.amount, {}, {}});
                    break;
                case effect_kind::blur:
                    // Blur does at least one iteration, each a horizontal and a vertical pass,
                    // with a radius that grows each time: an amount of 0.5 gives 1.0, then 1.5,
                    // then 2.0.
                    for (int i = 0; i < std::max(1, e.iterations); ++i) {
                        const float r = 1.0f + e.amount * static_cast<float>(i);
                        passes.push_back({2, r, {texel.x, 0}, {}});
                        passes.push_back({2, r, {0, texel.y}, {}});
                    }
                    break;
                case effect_kind::tilt_shift:
                    passes.push_back({3, e.amount, {texel.x, 0}, {e.focus, e.band}});
                    passes.push_back({3, e.amount, {0, texel.y}, {e.focus, e.band}});
                    break;
            }
        }
        GLuint src = drawn.tex;
        // Four passes go from drawn to slot 1, to slot 2, to slot 1 and then to the destination.
        // No pass reads the image it writes, and a single pass goes straight to the destination.
        for (std::size_t i = 0; i < passes.size(); ++i) {
            const bool last = i + 1 == passes.size();
            if (last) {
                glBindFramebuffer(GL_FRAMEBUFFER, dest.fbo);
                glViewport(vp.x, vp.y, vp.width, vp.height);
                glScissor(vp.x, vp.y, vp.width, vp.height);
            } else {
                // One sample per pixel, so the next pass can sample the texture without a resolve.
                target& t = scratch(1 + static_cast<int>(i % 2), vp.width, vp.height, 1);
                glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
                glViewport(0, 0, vp.width, vp.height);
                glScissor(0, 0, vp.width, vp.height);
            }
            post_pass(src, passes[i].mode, passes[i].amount, passes[i].step, passes[i].band);
            if (!last) src = scratch_[1 + i % 2].tex;
        }
    }

    platform::gl_surface& surface_;
    GLuint lit_ = 0, sky_ = 0, post_ = 0, ui_ = 0, depth_ = 0, projector_ = 0;
    GLuint shadow_fbo_ = 0, shadow_tex_ = 0;
    // Set by scene_uniforms for the view; draw_mesh_item joins it with the item's own
    // receive_shadows.
    bool shadow_on_ = false;
    GLuint white_ = 0, empty_vao_ = 0, stream_vao_ = 0, stream_vbo_ = 0;
    GLint max_samples_ = 1;
    target screen_;
    target scratch_[3];
    // Keyed by the engine object's id. Entries are dropped when that id is released, not for lack
    // of use.
    std::unordered_map<std::uint64_t, gpu_mesh> meshes_;
    std::unordered_map<std::uint64_t, gpu_texture> textures_;
    std::unordered_map<std::uint64_t, target> targets_;
};

}  // namespace

// Gives null when the context can't be made current, its version is too low or a shader fails. The
// surface must outlive the backend.
std::unique_ptr<render_backend> make_backend(platform::gl_surface& surface) {
    auto b = std::make_unique<gl_backend>(surface);
    if (!b->init()) return nullptr;
    return b;
}

}  // namespace engine::gl
