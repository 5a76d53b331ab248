/*
 * Turns the UI system's draw list into quads, once for the screen and once as sheets for canvases
 * in the world. Both entry points bring the layout up to date first, then pass each graphic to
 * draw, which picks the path for text, image or raw image. Places are worked out in the graphic's
 * local units and mapped through its frame by quad_of. Quads are appended in list order, so a
 * graphic's parts keep their sequence. Rasterised text is shared through one cache, and sprites
 * that fail to load go on a list that outlives the frame.
 */
#include "engine/ui/ui_painter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/render/render_system.h"
#include "engine/render/text_raster.h"
#include "engine/render/texture.h"
#include "engine/render/ui_draw.h"
#include "engine/resource/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// A function-local static is built on first use, so callers need not care about the order of
// static initialisation.
std::vector<std::string>& missing_list() {
    static std::vector<std::string> list;
    return list;
}
// The constant is there for its initialiser, which registers the reset when the program's statics
// are set up.
const bool missing_reset = statics::on_reset([] { missing_list().clear(); });

// Runs on each draw of the placeholder, so the search is what limits the log to one warning per
// path.
void note_missing(const std::string& path) {
    auto& list = missing_list();
    if (std::find(list.begin(), list.end(), path) != list.end()) return;
    list.push_back(path);
    log::warn("picture '", path, "' is missing from the content; a labelled box stands in");
}

// Rasterised runs are kept between frames: labels rarely change, rasterising is slow.
class text_cache {
public:
    std::shared_ptr<texture> get(const std::string& s, const text_raster::font_style& st) {
        // The size is in pixels, so a change of canvas scale makes new entries. Colour is left out
        // because it is applied as the quad's tint: runs that differ only in colour share a
        // texture.
        const key k{s, st.size_px, st.bold, st.italic};
        if (auto it = lines_.find(k); it != lines_.end()) return it->second;
        // The cache is emptied whole once it has passed 1024 entries; textures handed out earlier
        // live on through their holders' shared_ptr.
        if (lines_.size() > 1024) lines_.clear();
        auto t = text_raster::render_line(s, st);
        // A null result is stored too, so a run that gave no texture is not tried again until the
        // cache is emptied.
        lines_.emplace(k, t);
        return t;
    }

private:
    using key = std::tuple<std::string, int, bool, bool>;
    std::map<key, std::shared_ptr<texture>> lines_;
};

class ui_painter final : public ui_source {
public:
    void build_ui(ui_draw_list& out, vec2 /*screen_size*/) override {
        auto* ui = world::current().find_system<ui_system>();
        if (!ui) return;
        ui->layout_if_changed();
        for (const auto& d : ui->draw_list())
            if (!d.world_canvas) draw(out, d);
    }

    void build_world_ui(std::vector<world_ui_sheet>& out) override {
        auto* ui = world::current().find_system<ui_system>();
        if (!ui) return;
        ui->layout_if_changed();
        const canvas* current = nullptr;
        for (const auto& d : ui->draw_list()) {
            if (!d.world_canvas) continue;
            // A sheet begins wherever the canvas differs from the previous entry's. This relies on
            // the draw list keeping a canvas's graphics together; a canvas met again later would
            // get a second sheet.
            if (d.world_canvas != current) {
                current = d.world_canvas;
                world_ui_sheet& s = out.emplace_back();
                s.to_world = current->owner().transform().local_to_world();
                s.layer = current->owner().layer();
            }
            draw(out.back().quads, d);
        }
    }

private:
    void draw(ui_draw_list& out, const ui_system::drawn& d) {
        // The graphic's own alpha decides for labels as well: at 0 the label is skipped even if a
        // colour tag inside it is opaque.
        const float alpha = d.what->colour.a * d.groups.alpha;
        if (alpha <= 0.0f) return;
        if (auto* t = dynamic_cast<const text*>(d.what)) {
            // Text gets the group's alpha alone, because each run carries its own colour's alpha
            // and draw_text multiplies the two. Passing alpha would count the label's twice.
            draw_text(out, *t, d.frame, d.groups.alpha);
        } else if (auto* im = dynamic_cast<const image*>(d.what)) {
            draw_image(out, *im, d.frame, alpha);
        } else if (auto* raw = dynamic_cast<const raw_image*>(d.what)) {
            draw_raw(out, *raw, d.frame, alpha);
        }
    }

    // Corners go round from lower left by way of lower right, unlike rect_frame::screen_corners,
    // which goes up the left side first. The uv set by the callers has to match this order.
    static ui_quad quad_of(const rect_frame& f, vec2 lo, vec2 hi) {
        ui_quad q;
        q.corners[0] = f.screen_point(lo);
        q.corners[1] = f.screen_point(vec2(hi.x, lo.y));
        q.corners[2] = f.screen_point(hi);
        q.corners[3] = f.screen_point(vec2(lo.x, hi.y));
        return q;
    }

    // Replaces the alpha rather than multiplying it, so callers pass the finished product.
    static colour tinted(colour c, float alpha) {
        c.a = alpha;
        return c;
    }

    void draw_image(ui_draw_list& out, const image& im, const rect_frame& f, float alpha) {
        vec2 lo = f.local.min, hi = f.local.max;
        vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
        std::shared_ptr<const texture_base> tex;
        // An empty sprite name is not a missing picture: the quad goes out without a texture, in
        // the image's tint.
        if (!im.sprite.empty()) {
            auto sp = resources::load<sprite>(im.sprite);
            if (!sp) {
                draw_placeholder(out, im.sprite, f, alpha);
                return;
            }
            tex = sp->tex;
            uv = sp->uv_rect();
        }
        if (im.type == image::kind::filled && im.fill_amount < 1.0f) {
            // Filled images grow from the left.
            const float cut = std::fmax(0.0f, im.fill_amount);
            hi.x = lo.x + (hi.x - lo.x) * cut;
            uv.z = uv.x + (uv.z - uv.x) * cut;
        }
        ui_quad q = quad_of(f, lo, hi);
        q.uv = uv;
        q.tex = std::move(tex);
        q.tint = tinted(im.colour, alpha);
        out.quads.push_back(std::move(q));
    }

    // A dark box with a magenta frame and the picture's file name across it: unmistakable on
    // screen, and the name says what to add to the content.
    void draw_placeholder(ui_draw_list& out, const std::string& path, const rect_frame& f,
                          float alpha) {
        note_missing(path);
        const ui_rect& r = f.local;
        const vec2 size = r.max - r.min;
        // The frame is a full quad with a smaller one laid over it, which leaves this edge
        // showing: 3 units for a box of 100 by 50, and at least 1.
        const float edge = std::fmax(1.0f, 0.06f * std::fmin(size.x, size.y));
        ui_quad frame = quad_of(f, r.min, r.max);
        frame.tint = tinted(placeholder_frame, alpha);
        out.quads.push_back(std::move(frame));
        ui_quad inner = quad_of(f, r.min + vec2(edge), r.max - vec2(edge));
        inner.tint = tinted(placeholder_fill, alpha);
        out.quads.push_back(std::move(inner));
        // The box is already in the list, so without a rasteriser or a label it still shows, only
        // unnamed.
        if (!text_raster::available()) return;
        const float scale = glm::length(vec2(f.to_screen[0]));
        if (scale <= 0.0f) return;
        const std::size_t slash = path.find_last_of('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        // The name is rasterised at 22% of the box's height in pixels, at least 8: a height of 100
        // at scale 2 gives 44.
        const int px = std::max(8, static_cast<int>(std::lround(size.y * scale * 0.22f)));
        auto label = cache_.get(name, {px, true, false});
        if (!label) return;
        // Shrunk to the box's width when the name is longer than the box.
        float w = static_cast<float>(label->width()) / scale;
        float h = static_cast<float>(label->height()) / scale;
        const float room = size.x - 2.0f * edge;
        if (w > room && room > 0.0f) {
            // h comes first because it needs the old w: a label of 160 by 20 in 80 units of room
            // becomes 80 by 10.
            h *= room / w;
            w = room;
        }
        const vec2 c = r.center();
        ui_quad q = quad_of(f, c - vec2(w, h) * 0.5f, c + vec2(w, h) * 0.5f);
        q.tex = std::move(label);
        q.tint = tinted(colour::white, alpha);
        out.quads.push_back(std::move(q));
    }

    static constexpr colour placeholder_frame{1.0f, 0.0f, 1.0f, 1.0f};
    static constexpr colour placeholder_fill{0.15f, 0.1f, 0.2f, 1.0f};

    void draw_raw(ui_draw_list& out, const raw_image& raw, const rect_frame& f, float alpha) {
        ui_quad q = quad_of(f, f.local.min, f.local.max);
        // A texture set at run time wins; the content path is loaded only when there is none.
        q.tex = raw.runtime_texture;
        if (!q.tex && !raw.texture.empty()) q.tex = resources::load<texture>(raw.texture);
        const vec4 r = raw.uv_rect;
        // uv_rect holds an origin and a size, while the quad takes two corners: (0.5, 0, 0.5, 1)
        // becomes (0.5, 0, 1, 1).
        q.uv = vec4(r.x, r.y, r.x + r.z, r.y + r.w);
        q.tint = tinted(raw.colour, alpha);
        out.quads.push_back(std::move(q));
    }

    void draw_text(ui_draw_list& out, const text& t, const rect_frame& f, float group_alpha) {
        if (t.value.empty() || !text_raster::available()) return;
        // Canvas units to pixels: the length of the frame's x axis.
        const float scale = glm::length(vec2(f.to_screen[0]));
        if (scale <= 0.0f) return;
        // Split the runs into lines at line breaks.
        std::vector<std::vector<text_run>> lines(1);
        for (const text_run& run : t.runs()) {
            std::size_t start = 0;
            for (;;) {
                const std::size_t nl = run.text.find('\n', start);
                text_run piece = run;
                piece.text = run.text.substr(start, nl == std::string::npos ? nl : nl - start);
                // Empty pieces are dropped but their line stays, so a blank line still takes up
                // its height.
                if (!piece.text.empty()) lines.back().push_back(std::move(piece));
                if (nl == std::string::npos) break;
                lines.emplace_back();
                start = nl + 1;
            }
        }
        // Text is rasterised at its size in screen pixels and measured back in canvas units by
        // dividing by scale: size 14 at scale 2 is drawn at 28 pixels.
        const int base_px = std::max(1, static_cast<int>(std::lround(t.font_size * scale)));
        const float line_h =
            text_raster::line_height({base_px, false, false}) * t.line_spacing / scale;
        const float total_h = line_h * static_cast<float>(lines.size());
        // Relies on text_anchor listing its values row by row, three to a row: middle_right is 5,
        // so column 2 and row 1. Reordering the enum would break this.
        const int a = static_cast<int>(t.alignment);
        const int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
        const ui_rect& r = f.local;
        // y points up, so top starts at the block's upper edge and drops by line_h per line. A
        // middle-aligned block 40 high about 0 starts at 20.
        float top = row == 0   ? r.max.y
                    : row == 1 ? r.center().y + total_h * 0.5f
                               : r.min.y + total_h;
        for (const auto& line : lines) {
            struct placed {
                std::shared_ptr<texture> tex;
                colour c;
            };
            // The line is gone through twice, since its full width must be known before centring
            // or right alignment can set x.
            std::vector<placed> parts;
            float width = 0.0f;
            for (const text_run& run : line) {
                text_raster::font_style st{
                    run.size > 0 ? std::max(1, static_cast<int>(std::lround(run.size * scale)))
                                 : base_px,
                    run.bold, run.italic};
                auto tex = cache_.get(run.text, st);
                if (!tex) continue;
                width += static_cast<float>(tex->width()) / scale;
                parts.push_back({std::move(tex), run.colour});
            }
            float x = col == 0 ? r.min.x : col == 1 ? r.center().x - width * 0.5f : r.max.x - width;
            for (auto& p : parts) {
                const float w = static_cast<float>(p.tex->width()) / scale;
                const float h = static_cast<float>(p.tex->height()) / scale;
                // Runs hang from the line's top edge, so those of different sizes line up there.
                ui_quad q = quad_of(f, vec2(x, top - h), vec2(x + w, top));
                q.tex = p.tex;
                q.tint = tinted(p.c, p.c.a * group_alpha);
                out.quads.push_back(std::move(q));
                x += w;
            }
            top -= line_h;
        }
    }

    text_cache cache_;
};

ui_painter& painter() {
    static ui_painter* p = new ui_painter;  // lives as long as any renderer might hold it
    return *p;
}

}  // namespace

const std::vector<std::string>& missing_pictures() { return missing_list(); }

// Hands over the same instance on each call, and does nothing while the world has no
// render_system.
void register_ui_painter() {
    if (auto* rs = world::current().find_system<render_system>()) rs->add(&painter());
}

}  // namespace engine
