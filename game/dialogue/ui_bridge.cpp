/*
 * Reads and writes a label's text and colour, a graphic's alpha and a rectangle's position by
 * looking the widget up on the object at each call. The lookup result is tested before use, so
 * setters skip a missing widget and getters return empty text, 0 or a zero vector.
 */
#include "game/dialogue/ui_bridge.h"

#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game::ui {

void set_text(engine::object* o, std::string_view value) {
    if (auto* t = engine::component_on<engine::text>(o)) t->value = std::string(value);
}

std::string text_of(const engine::object* o) {
    const auto* t = engine::component_on<engine::text>(o);
    return t ? t->value : std::string();
}

void set_text_colour(engine::object* o, const engine::colour& c) {
    if (auto* t = engine::component_on<engine::text>(o)) t->colour = c;
}

float alpha(const engine::object* o) {
    const auto* g = engine::component_on<engine::graphic>(o);
    // A result of 0 can mean a fully transparent graphic or no graphic, and the caller can't tell
    // which.
    return g ? g->colour.a : 0.0f;
}

void set_alpha(engine::object* o, float a) {
    if (auto* g = engine::component_on<engine::graphic>(o)) g->set_alpha(a);
}

engine::vec2 anchored_position(const engine::object* o) {
    const auto* rt = engine::component_on<engine::rect_transform>(o);
    return rt ? rt->anchored_position : engine::vec2(0.0f);
}

void set_anchored_position(engine::object* o, engine::vec2 p) {
    if (auto* rt = engine::component_on<engine::rect_transform>(o)) rt->anchored_position = p;
}

}  // namespace game::ui
