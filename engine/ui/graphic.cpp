#include "engine/ui/graphic.h"

#include "engine/ui/canvas_group.h"

namespace engine {

float graphic::drawn_alpha() const { return colour.a * groups_of(owner()).alpha; }

}  // namespace engine
