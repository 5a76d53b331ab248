/*
 * Holds texture pixels on the CPU as four bytes each, bottom row first, and manages the lifetime
 * of render targets. An rgb24 texture uses the same layout with alpha forced to 255, which every
 * writer here restores. Resizing and loading bump the version themselves, whereas set_pixel(),
 * set_pixels() and read_pixels() leave that to apply(). Each object draws an id on construction
 * and queues it in the released list on destruction.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/backend.h"
#include "engine/render/png_codec.h"

namespace engine {

namespace detail {
std::vector<std::uint64_t>& released_gpu_ids() {
    // Never destroyed: meshes and textures held by statics die after everything else.
    static auto* ids = new std::vector<std::uint64_t>();
    return *ids;
}
// Ids start at 1 and are not reused, so an id in the released list cannot also belong to a newer
// object. The counter has no lock.
std::uint64_t next_gpu_id() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace detail

namespace {
// Clamping comes first because converting an out-of-range float to a byte is undefined. 0.5 gives
// 127.5, which rounds to 128 in the default rounding mode.
std::uint8_t to_byte(float f) {
    return static_cast<std::uint8_t>(std::nearbyint(std::clamp(f, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

texture_base::texture_base() : id_(detail::next_gpu_id()) {}
texture_base::~texture_base() { detail::released_gpu_ids().push_back(id_); }

texture::texture(int w, int h, texture_format format, bool mipmaps)
    : format_(format), mipmaps_(mipmaps) {
    resize(w, h);
}

// Old pixels are discarded, not scaled: everything becomes zero, or opaque black for rgb24.
// Negative sizes count as 0.
void texture::resize(int w, int h) {
    width_ = std::max(0, w);
    height_ = std::max(0, h);
    rgba_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    if (format_ == texture_format::rgb24)
        for (std::size_t i = 3; i < rgba_.size(); i += 4) rgba_[i] = 255;
    ++version_;
}

colour texture::get_pixel(int x, int y) const {
    if (width_ == 0 || height_ == 0) return colour::clear;
    // Outside reads clamp to the edge, as a sampler would.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // In a texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return colour{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void texture::set_pixel(int x, int y, const colour& c) {
    // Unlike reads, writes outside the texture are dropped, not clamped to the edge.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = to_byte(c.r);
    p[1] = to_byte(c.g);
    p[2] = to_byte(c.b);
    p[3] = format_ == texture_format::rgb24 ? 255 : to_byte(c.a);
}

std::vector<colour> texture::get_pixels() const {
    std::vector<colour> out;
    out.reserve(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.push_back(get_pixel(x, y));
    return out;
}

void texture::set_pixels(const std::vector<colour>& px) {
    if (px.size() != static_cast<std::size_t>(width_) * height_) {
        log::warn("texture '", name, "': ", px.size(), " pixels given for ", width_, " x ",
                  height_);
        return;
    }
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            set_pixel(x, y, px[static_cast<std::size_t>(y) * width_ + x]);
}

void texture::read_pixels(const pixel_rect& src, int dest_x, int dest_y) {
    render_backend* b = acquire_backend();
    if (!b) {
        log::warn("texture '", name, "': no renderer to read pixels from");
        return;
    }
    render_texture* rt = render_texture::active();
    int tw = 0, th = 0;
    // The backend reports the size it really read in tw and th; px is indexed by that width, not
    // by the requested one.
    std::vector<std::uint8_t> px = b->read_pixels(rt, src, tw, th);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            const int dx = dest_x + x, dy = dest_y + y;
            if (dx < 0 || dy < 0 || dx >= width_ || dy >= height_) continue;
            std::uint8_t* d = &rgba_[(static_cast<std::size_t>(dy) * width_ + dx) * 4];
            std::memcpy(d, &px[(static_cast<std::size_t>(y) * tw + x) * 4], 4);
            if (format_ == texture_format::rgb24) d[3] = 255;
        }
}

std::vector<std::uint8_t> texture::encode_png() const {
    if (width_ == 0 || height_ == 0) return {};
    std::vector<std::uint8_t> top_first(rgba_.size());
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    // Turns the rows over for PNG: in a 3-row texture, row 0 is written as row 2.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&top_first[static_cast<std::size_t>(height_ - 1 - y) * row],
                    &rgba_[static_cast<std::size_t>(y) * row], row);
    return png_codec::encode(width_, height_, top_first.data(), format_ == texture_format::rgba32);
}

bool texture::load_image(const std::vector<std::uint8_t>& bytes) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> top_first;
    // Decoding goes into locals, so a failure returns before any member has changed.
    if (!png_codec::decode(bytes.data(), bytes.size(), w, h, top_first)) return false;
    width_ = w;
    height_ = h;
    rgba_.resize(top_first.size());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&rgba_[static_cast<std::size_t>(h - 1 - y) * row],
                    &top_first[static_cast<std::size_t>(y) * row], row);
    // The decoded image may carry transparency, which an rgb24 texture must not keep.
    if (format_ == texture_format::rgb24)
        for (std::size_t i = 3; i < rgba_.size(); i += 4) rgba_[i] = 255;
    ++version_;
    return true;
}

std::shared_ptr<texture> texture::decode(const std::vector<std::uint8_t>& bytes,
                                         texture_format format, bool mipmaps) {
    // Starts empty because load_image() sets the size; the format has to be given now, as it
    // decides whether alpha is kept.
    auto t = std::make_shared<texture>(0, 0, format, mipmaps);
    if (!t->load_image(bytes)) return nullptr;
    return t;
}

render_texture::render_texture(int w, int h, int depth_bits, render_texture_format format)
    : depth_bits_(depth_bits), format_(format) {
    // At least 1 x 1, so a target never has an empty side. No GPU storage is made here.
    width_ = std::max(1, w);
    height_ = std::max(1, h);
}

render_texture::~render_texture() {
    // The active target is a plain pointer that owns nothing, so it must be cleared before this
    // object goes away.
    if (active() == this) set_active(nullptr);
}

bool render_texture::create() {
    if (created_) return true;
    render_backend* b = acquire_backend();
    // created_ is not set here; the backend does that through mark_created(). Without a backend
    // the result is false and a later call can try again.
    return b && b->create_target(*this);
}

// Does nothing unless storage exists. The flag is cleared even when there is no current backend,
// and if this was the active target, reads go back to the screen. create() may be called again
// afterwards.
void render_texture::release() {
    if (!created_) return;
    if (render_backend* b = current_backend()) b->release_target(*this);
    created_ = false;
    if (active() == this) set_active(nullptr);
}

bool render_texture::supports_format(render_texture_format) {
    // GL 3.3 core renders into both 8-bit and half-float colour.
    return true;
}

namespace {
render_texture*& active_target() {
    static render_texture* rt = nullptr;
    return rt;
}
}  // namespace

render_texture* render_texture::active() { return active_target(); }
void render_texture::set_active(render_texture* rt) { active_target() = rt; }

std::shared_ptr<sprite> sprite::from_texture(std::shared_ptr<const texture> t) {
    auto s = std::make_shared<sprite>();
    if (t) {
        s->name = t->name;
        s->rect = pixel_rect{0, 0, t->width(), t->height()};
    }
    // Moved last, because the name and size are read from t above. A null texture gives a sprite
    // with an empty rect.
    s->tex = std::move(t);
    return s;
}

vec4 sprite::uv_rect() const {
    // The whole-texture fallback also keeps the divisions below from dividing by zero.
    if (!tex || tex->width() == 0 || tex->height() == 0) return vec4(0, 0, 1, 1);
    const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    // A rect at (64, 0) sized 64 x 32 in a 256 x 128 texture gives (0.25, 0, 0.5, 0.25).
    return vec4(rect.x / w, rect.y / h, (rect.x + rect.width) / w, (rect.y + rect.height) / h);
}

}  // namespace engine
