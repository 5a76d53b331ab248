#pragma once
// The OpenGL 3.3 core backend. Nothing here includes GL: the render system only makes one.
#include <memory>

#include "engine/render/backend.h"

namespace engine::platform {
class gl_surface;
}

namespace engine::gl {

// Null (with a log line) when the surface's context is not at least OpenGL 3.3.
std::unique_ptr<render_backend> make_backend(platform::gl_surface& surface);

}  // namespace engine::gl
