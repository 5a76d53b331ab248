/*
 * Converts image effect components into plain effect_data records, each describe() filling in the
 * fields its kind uses and leaving the rest at their defaults.
 */
#include "engine/render/image_effects.h"

#include "engine/render/backend.h"

namespace engine {

effect_data grayscale_effect::describe() const {
    effect_data e;
    e.kind = effect_kind::grayscale;
    e.amount = amount;
    return e;
}

effect_data blur_effect::describe() const {
    effect_data e;
    e.kind = effect_kind::blur;
    e.amount = blur_spread;
    e.iterations = iterations;
    return e;
}

effect_data tilt_shift_effect::describe() const {
    effect_data e;
    e.kind = effect_kind::tilt_shift;
    e.amount = max_blur_size;
    e.focus = focus;
    e.band = blur_area;
    return e;
}

// Keeps component order, so effects chain as they were added. Disabled ones are skipped, and an
// object without any gives an empty list.
std::vector<effect_data> effects_of(const object& o) {
    std::vector<effect_data> out;
    for (const auto& c : o.components())
        if (auto* e = dynamic_cast<const image_effect*>(c.get()); e && e->enabled())
            out.push_back(e->describe());
    return out;
}

}  // namespace engine
