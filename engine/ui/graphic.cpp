/*
 * Multiplies a graphic's own alpha by that of its groups, and tells ui_system when a graphic is
 * enabled, disabled or destroyed.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_system.h"

namespace engine {

float graphic::drawn_alpha() const { return colour.a * groups_of(owner()).alpha; }

void graphic::on_enable() { ui_system::note_change(); }
void graphic::on_disable() { ui_system::note_change(); }
void graphic::on_destroy() { ui_system::note_change(); }

}  // namespace engine
