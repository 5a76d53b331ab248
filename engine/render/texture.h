#pragma once
// Textures: pictures with CPU pixels that the renderer uploads when applied, render textures
// that cameras draw into, and sprites (a rectangle of a texture). Pixel rows run bottom to
// top, as the GPU reads them; PNG files are written and read top row first.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/colour.h"
#include "engine/core/math.h"

namespace engine {

enum class texture_format { rgba32, rgb24 };
enum class filter_mode { point, bilinear, trilinear };
enum class wrap_mode { repeat, clamp };

// What every kind of texture has; the GPU side is found by id.
class texture_base {
public:
    texture_base();
    texture_base(const texture_base&) = delete;
    texture_base& operator=(const texture_base&) = delete;
    virtual ~texture_base();

    std::uint64_t id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::string name;
    filter_mode filter = filter_mode::bilinear;
    wrap_mode wrap = wrap_mode::repeat;

protected:
    int width_ = 0;
    int height_ = 0;

private:
    std::uint64_t id_;
};

struct pixel_rect {
    int x = 0, y = 0, width = 0, height = 0;
};

class texture : public texture_base {
public:
    texture(int width, int height, texture_format format = texture_format::rgba32,
            bool mipmaps = false);

    texture_format format() const { return format_; }
    bool mipmaps() const { return mipmaps_; }

    colour get_pixel(int x, int y) const;
    void set_pixel(int x, int y, const colour& c);
    std::vector<colour> get_pixels() const;
    // Row by row from the bottom; a list of the wrong size is refused with a log line.
    void set_pixels(const std::vector<colour>& pixels);
    // Raw RGBA bytes, 4 per pixel, rows bottom first.
    const std::vector<std::uint8_t>& raw() const { return rgba_; }
    std::vector<std::uint8_t>& raw() { return rgba_; }
    // Changes to the pixels show once applied.
    void apply() { ++version_; }
    std::uint64_t version() const { return version_; }
    void resize(int width, int height);

    // Copies a rectangle of the active render target (the active render texture, else the
    // screen) to (dest_x, dest_y). Pixels outside the target or this texture are skipped.
    void read_pixels(const pixel_rect& source, int dest_x, int dest_y);

    // PNG bytes: RGBA for rgba32 textures, RGB without alpha for rgb24.
    std::vector<std::uint8_t> encode_png() const;
    // Replaces size and pixels from PNG (or JPEG) bytes; false and unchanged when undecodable.
    bool load_image(const std::vector<std::uint8_t>& bytes);
    static std::shared_ptr<texture> decode(const std::vector<std::uint8_t>& bytes,
                                           texture_format format = texture_format::rgba32,
                                           bool mipmaps = false);

private:
    texture_format format_;
    bool mipmaps_;
    std::vector<std::uint8_t> rgba_;
    std::uint64_t version_ = 1;
};

enum class render_texture_format { argb32, argb_half };

// A target cameras render into. The GPU storage is made on first use (or create()) and freed
// by release() or with the object.
class render_texture : public texture_base {
public:
    render_texture(int width, int height, int depth_bits = 24,
                   render_texture_format format = render_texture_format::argb32);
    ~render_texture() override;

    int depth_bits() const { return depth_bits_; }
    render_texture_format format() const { return format_; }
    int anti_aliasing = 1;  // samples: 1, 2, 4 or 8

    bool create();
    void release();
    bool is_created() const { return created_; }
    static bool supports_format(render_texture_format f);

    // The target that read_pixels reads from; null means the screen.
    static render_texture* active();
    static void set_active(render_texture* rt);

    // Internal: set by the backend once the storage exists.
    void mark_created(bool on) { created_ = on; }
    // Bumped by each render into it (so textures sampling it refresh).
    std::uint64_t contents_version = 0;

private:
    int depth_bits_;
    render_texture_format format_;
    bool created_ = false;
};

// A rectangle of a texture drawn as a picture (sprites, UI images).
struct sprite {
    std::string name;
    std::shared_ptr<const texture> tex;
    pixel_rect rect;         // in the texture's pixels
    vec2 pivot{0.5f, 0.5f};  // fraction of the rect
    float pixels_per_unit = 100.0f;
    vec4 border{0.0f};  // sliced borders in pixels (left, bottom, right, top)

    static std::shared_ptr<sprite> from_texture(std::shared_ptr<const texture> t);
    vec4 uv_rect() const;  // (u0, v0, u1, v1)
};

namespace detail {
// Ids of textures and meshes that went away; the backend frees their GPU side.
std::vector<std::uint64_t>& released_gpu_ids();
std::uint64_t next_gpu_id();
}  // namespace detail

}  // namespace engine
