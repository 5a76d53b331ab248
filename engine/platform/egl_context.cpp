// The offscreen GL context: EGL on the surfaceless platform (Mesa), falling back to the
// default display with a 1 x 1 pbuffer where surfaceless is missing.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "engine/core/log.h"
#include "engine/platform/gl_surface.h"

namespace engine::platform {

namespace {

// One context for the whole process, made on first use and kept to the end: drivers keep
// state per display, and a display torn down and made again per test leaks inside Mesa.
class egl_context : public gl_surface {
public:
    bool init() {
        // Client extensions: the EXT entry point works whatever EGL version epoxy detects.
        if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless") &&
            epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base"))
            display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY,
                                                nullptr);
        surfaceless_ = display_ != EGL_NO_DISPLAY;
        if (!surfaceless_) display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display_ == EGL_NO_DISPLAY) return fail("no EGL display");
        EGLint major = 0, minor = 0;
        if (!eglInitialize(display_, &major, &minor)) {
            display_ = EGL_NO_DISPLAY;
            return fail("eglInitialize failed");
        }
        if (!eglBindAPI(EGL_OPENGL_API)) return fail("no desktop OpenGL through EGL");
        const EGLint config_attrs[] = {EGL_SURFACE_TYPE,
                                       surfaceless_ ? 0 : EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(display_, config_attrs, &config, 1, &count) || count < 1) {
            // Surfaceless displays may offer configs only without colour sizes.
            const EGLint any[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
            if (!eglChooseConfig(display_, any, &config, 1, &count) || count < 1)
                return fail("no EGL config for OpenGL");
        }
        const EGLint ctx_attrs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                    3,
                                    EGL_CONTEXT_MINOR_VERSION,
                                    3,
                                    EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                    EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                    EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, ctx_attrs);
        if (context_ == EGL_NO_CONTEXT) return fail("cannot create an OpenGL 3.3 core context");
        if (!surfaceless_) {
            const EGLint pb[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
            surface_ = eglCreatePbufferSurface(display_, config, pb);
        }
        if (!make_current()) return fail("cannot make the EGL context current");
        return true;
    }

    bool make_current() override {
        return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
    }
    bool has_window() const override { return false; }
    std::string description() const override {
        const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return std::string("offscreen EGL") + (surfaceless_ ? " (surfaceless)" : "") + ", " +
               (r ? r : "?");
    }

private:
    bool fail(const char* why) {
        log::warn("offscreen GL: ", why, " (EGL error 0x", std::hex, eglGetError(), ")");
        return false;
    }
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
    bool surfaceless_ = false;
};

}  // namespace

namespace {
// Hands out the one context; each owner may drop its handle freely.
class shared_context : public gl_surface {
public:
    explicit shared_context(egl_context& c) : c_(c) {}
    bool make_current() override { return c_.make_current(); }
    bool has_window() const override { return false; }
    std::string description() const override { return c_.description(); }

private:
    egl_context& c_;
};
}  // namespace

std::unique_ptr<gl_surface> create_offscreen_context() {
    static egl_context* context = [] {
        auto* c = new egl_context();
        if (c->init()) return c;
        delete c;
        return static_cast<egl_context*>(nullptr);
    }();
    if (!context) return nullptr;
    return std::make_unique<shared_context>(*context);
}

}  // namespace engine::platform

// Mesa's software rasteriser (and the LLVM it compiles shaders with) drops some of its own
// allocations when it recompiles shader variants; they are the driver's, not ours, and would
// otherwise fail every sanitizer run that draws.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\n";
}
