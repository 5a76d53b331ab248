/*
 * Works out how many pixels a canvas unit covers and keeps ui_system informed as canvases and
 * scalers come and go. A canvas registers itself while enabled, whereas a scaler only reports a
 * change.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

namespace engine {

float canvas_scaler::factor_for(vec2 screen) const {
    if (ui_scale_mode == scale_mode::constant_pixel_size) return scale_factor;
    // A zero or negative size would break the division and the logarithms below, so the scale
    // falls back to 1.
    if (reference_resolution.x <= 0.0f || reference_resolution.y <= 0.0f || screen.x <= 0.0f ||
        screen.y <= 0.0f)
        return 1.0f;
    const vec2 ratio = screen / reference_resolution;
    switch (screen_match_mode) {
        case match_mode::expand:
            return std::min(ratio.x, ratio.y);
        case match_mode::shrink:
            return std::max(ratio.x, ratio.y);
        case match_mode::match_width_or_height:
            break;
    }
    // Blend in log space so that halving the width and doubling the height cancel out.
    const float m = clamp01(match_width_or_height);
    // With ratios 2 and 0.5 and m at 0.5, the logs 1 and -1 average to 0, giving a scale of 1; a
    // plain average would give 1.25.
    return std::exp2(std::log2(ratio.x) * (1.0f - m) + std::log2(ratio.y) * m);
}

void canvas_scaler::on_enable() { ui_system::note_change(); }
void canvas_scaler::on_disable() { ui_system::note_change(); }
void canvas_scaler::on_destroy() { ui_system::note_change(); }

float canvas::scale_factor() const {
    const canvas_scaler* s = owner().get<canvas_scaler>();
    return s && s->enabled() ? s->factor_for(input::screen_size()) : 1.0f;
}

bool canvas::is_root() const {
    // Disabled canvases are passed over, so a canvas below one counts as a root.
    for (const object* p = owner().parent(); p; p = p->parent())
        if (const canvas* c = p->get<canvas>(); c && c->enabled()) return false;
    return true;
}

void canvas::on_enable() { world().system<ui_system>().add(*this); }
void canvas::on_disable() {
    if (auto* s = world().find_system<ui_system>()) s->remove(*this);
}

}  // namespace engine
