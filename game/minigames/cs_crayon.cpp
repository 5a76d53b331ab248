#include "game/minigames/cs_crayon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/data/data_folder.h"
#include "engine/input/input.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "game/interaction/cs_action.h"
#include "game/minigames/cs_img_load.h"

namespace game {

namespace {
constexpr float reference_width = 1920.0f;  // canvas units across the screen
constexpr float drawing_band = 1024.0f;     // canvas units the drawing takes vertically
constexpr int margin_x = 80;                // pixels left unpainted and unscored at the sides
constexpr int margin_y = 32;                // pixels at the top and bottom
constexpr int eraser_brush = 32;            // pixels
constexpr int crayon_brush = 16;            // pixels
constexpr float crayon_down = -80.0f;       // canvas units: the crayons not chosen sit lower
constexpr int reward_above = 90;            // per cent
constexpr int save_from = 90;               // per cent

struct rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const rgba8&) const = default;
};

std::uint8_t byte_of(float v) {
    return static_cast<std::uint8_t>(std::clamp(std::nearbyint(v * 255.0f), 0.0f, 255.0f));
}
rgba8 bytes_of(const engine::colour& c) {
    return {byte_of(c.r), byte_of(c.g), byte_of(c.b), byte_of(c.a)};
}

// Rows run from the bottom, as the pointer's y does; outside the picture reads transparent.
rgba8 pixel(const engine::texture* t, int x, int y) {
    if (!t || x < 0 || y < 0 || x >= t->width() || y >= t->height()) return {};
    const std::uint8_t* p =
        &t->raw()[(std::size_t(y) * std::size_t(t->width()) + std::size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}
void put(engine::texture& t, int x, int y, rgba8 c) {
    if (x < 0 || y < 0 || x >= t.width() || y >= t.height()) return;
    std::uint8_t* p = &t.raw()[(std::size_t(y) * std::size_t(t.width()) + std::size_t(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void show(engine::object* o, std::shared_ptr<const engine::texture_base> t) {
    if (auto* img = engine::component_on<engine::raw_image>(o)) img->runtime_texture = std::move(t);
}

// A zero screen side (no window yet) reads as the reference screen.
engine::vec2 screen() {
    const engine::vec2 s = engine::input::screen_size();
    return s.x > 0.0f && s.y > 0.0f ? s : engine::vec2(1920.0f, 1080.0f);
}

bool pointer_held() { return engine::input::mouse_button(0) || engine::input::touch_count() > 0; }
}  // namespace

void cs_crayon::f_activate() {
    finished = false;
    // A new page starts unscored, so a blank drawing cannot be saved on the last page's score.
    final_score = 0;
    mouse_down = false;
    mouse_prev = engine::vec2(0.0f);
    mouse_dist = 0.0f;
    const texture_ptr outlines[] = {spr_sample1, spr_sample2, spr_sample3};
    const texture_ptr coloured[] = {spr_sample1_col, spr_sample2_col, spr_sample3_col};
    const int k = engine::random::range(0, 3);
    spr_outlines = outlines[k];
    spr_colored = coloured[k];
    engine::object& self = owner();
    show(self.find_child("gui_outlines"), spr_outlines);
    show(self.find_child("gui_base/gui_preview/gui_outlines"), spr_outlines);
    show(self.find_child("gui_base/gui_preview/gui_colored"), spr_colored);

    auto* spot = engine::component_on<cs_action>(cs_main::date_spot);
    cs_main::f_stamina_effect(spot ? -spot->stamina : 0);

    engine::set_active(gui_draw, true);
    save_scr = std::make_shared<engine::texture>(draw_width, draw_height);
    std::fill(save_scr->raw().begin(), save_scr->raw().end(), std::uint8_t(0));
    save_scr->apply();
    show(gui_draw.get(), save_scr);

    f_crayon(engine::ref<engine::object>(self.find_child("gui_toolbar/crayon")));
    const engine::vec2 s = screen();
    fixed_height = reference_width / (s.x / s.y);
    ui::set_text(self.find_child("gui_info/gui_text"), "0 %");
}

void cs_crayon::f_crayon(engine::ref<engine::object> crayon) {
    engine::object* c = crayon.get();
    if (!c) return;
    const auto* img = c->get<engine::image>();
    const engine::colour col = img ? img->colour : engine::colour::white;
    if (col == engine::colour::white) {
        active_color = engine::colour::clear;
        brush_size = eraser_brush;
    } else {
        active_color = col;
        brush_size = crayon_brush;
    }
    if (engine::object* bar = owner().find_child("gui_toolbar"))
        for (engine::object* other : bar->children())
            ui::set_anchored_position(other,
                                      engine::vec2(ui::anchored_position(other).x, crayon_down));
    ui::set_anchored_position(c, engine::vec2(ui::anchored_position(c).x, 0.0f));
}

// The drawing shows at twice its size at the left edge of the 1920-wide reference canvas, in a
// band of 1024 units centred vertically.
engine::vec2 cs_crayon::f_drawing_point(engine::vec2 p) const {
    const engine::vec2 s = screen();
    return {p.x * reference_width / s.x * 0.5f,
            (p.y * fixed_height / s.y - (fixed_height - drawing_band) * 0.5f) * 0.5f};
}

bool cs_crayon::paintable(engine::vec2 p) const {
    return p.x > margin_x && p.y > margin_y && p.x < draw_width - margin_x &&
           p.y < draw_height - margin_y;
}

void cs_crayon::on_update() {
    if (cs_main::gui_state != "crayon") return;
    if (pointer_held())
        f_paint(f_drawing_point(engine::input::mouse_position()));
    else if (mouse_down)
        f_release();
}

void cs_crayon::f_paint(engine::vec2 p) {
    if (!save_scr || !paintable(p) || p == mouse_prev) {
        mouse_dist = 0.0f;
        mouse_prev = engine::vec2(0.0f);
        return;
    }
    const bool had_prev = mouse_prev != engine::vec2(0.0f);
    mouse_down = true;
    if (had_prev) mouse_dist = engine::distance(mouse_prev, p);
    stamp(p);
    // A fast stroke is filled by stamps that each go 1/B of the way still left.
    if (had_prev && mouse_dist > float(brush_size)) {
        const float b = mouse_dist / float(brush_size / 2);
        const int fills = int(std::ceil(b)) - 1;
        for (int i = 0; i < fills; ++i) {
            const engine::vec2 fill = mouse_prev + (p - mouse_prev) / b;
            if (paintable(fill)) stamp(fill);
            mouse_prev = fill;
        }
    }
    show_drawing();
    mouse_prev = p;
}

void cs_crayon::f_release() {
    mouse_dist = 0.0f;
    mouse_prev = engine::vec2(0.0f);
    f_score();
}

// Stamps replace pixels; they do not blend.
void cs_crayon::stamp(engine::vec2 p) {
    const int h = brush_size / 2;
    const int x0 = int(std::nearbyint(p.x - float(h)));
    const int y0 = int(std::nearbyint(p.y - float(h)));
    const rgba8 c = bytes_of(active_color);
    for (int y = y0; y < y0 + brush_size; ++y)
        for (int x = x0; x < x0 + brush_size; ++x) put(*save_scr, x, y, c);
}

void cs_crayon::show_drawing() {
    save_scr->apply();
    show(gui_draw.get(), save_scr);
}

// Only the exact crayon colour counts inside the picture; outside it any paint is wrong. A
// reference with nothing opaque in the scored area scores 0.
void cs_crayon::f_score() {
    mouse_down = false;
    long wrong = 0, scored = 0, outside = 0;
    for (int x = margin_x; x <= draw_width - margin_x - 1; ++x)
        for (int y = margin_y; y <= draw_height - margin_y - 1; ++y) {
            const rgba8 t = pixel(spr_colored.get(), x, y);
            const rgba8 d = pixel(save_scr.get(), x, y);
            ++scored;
            if (t.a != 0) {
                if (d != t) ++wrong;
            } else {
                ++outside;
                if (d.a != 0) ++wrong;
            }
        }
    const long inside = scored - outside;
    final_score = inside > 0 ? int(100 - (wrong * 100) / inside) : 0;
    ui::set_text(owner().find_child("gui_info/gui_text"), std::to_string(final_score) + " %");
    if (!finished && final_score > reward_above) {
        finished = true;
        cs_main::f_skill_effect("arts", 5.0f);
    }
}

// The outlines go over the drawing, d x (1 - o.a) + o in every channel.
void cs_crayon::f_save() {
    if (final_score < save_from || !save_scr) return;
    engine::texture picture(draw_width, draw_height);
    for (int y = 0; y < draw_height; ++y)
        for (int x = 0; x < draw_width; ++x) {
            const rgba8 o = pixel(spr_outlines.get(), x, y);
            const rgba8 d = pixel(save_scr.get(), x, y);
            const float k = 1.0f - float(o.a) / 255.0f;
            auto mix = [k](std::uint8_t dv, std::uint8_t ov) {
                return byte_of((float(dv) * k + float(ov)) / 255.0f);
            };
            put(picture, x, y, {mix(d.r, o.r), mix(d.g, o.g), mix(d.b, o.b), mix(d.a, o.a)});
        }
    const auto bytes = picture.encode_png();
    if (bytes.empty() || !engine::data_folder::write_bytes(cs_img_load::file_name, bytes)) {
        engine::log::warn("the drawing could not be saved as ", cs_img_load::file_name);
        return;
    }
    if (auto* easel = engine::component_on<cs_img_load>(world().find("canvas_easel")))
        easel->f_load();
}

}  // namespace game
