#pragma once
// The few widget calls the game's text code makes, on objects that may be missing or lack
// the widget: each does nothing (or reads empty) then, as every missing object does.
#include <string>
#include <string_view>

#include "engine/core/colour.h"
#include "engine/core/math.h"

namespace engine {
class object;
}

namespace game::ui {

// The first text label on the object.
void set_text(engine::object* o, std::string_view value);
std::string text_of(const engine::object* o);
void set_text_colour(engine::object* o, const engine::colour& c);

// Alpha of the object's first graphic (image, raw image or label), colour channels kept.
float alpha(const engine::object* o);
void set_alpha(engine::object* o, float a);

// The object's rect_transform anchored position; zero without one.
engine::vec2 anchored_position(const engine::object* o);
void set_anchored_position(engine::object* o, engine::vec2 p);

}  // namespace game::ui
