/*
 * Each handler looks up the cs_inv_cell at the moment of the event and calls its matching method,
 * so no pointer to the cell is kept; without a cell the event is dropped.
 */
#include "game/dialogue/class_pointer.h"

#include "game/items/cs_inv_cell.h"

namespace game {

void class_pointer::on_pointer_down(const engine::pointer_event&) {
    if (auto* cell = get<cs_inv_cell>()) cell->f_pointer_down();
}

void class_pointer::on_pointer_up(const engine::pointer_event&) {
    if (auto* cell = get<cs_inv_cell>()) cell->f_pointer_up();
}

void class_pointer::on_pointer_enter(const engine::pointer_event&) {
    if (auto* cell = get<cs_inv_cell>()) cell->f_pointer_enter();
}

void class_pointer::on_pointer_exit(const engine::pointer_event&) {
    if (auto* cell = get<cs_inv_cell>()) cell->f_pointer_exit();
}

}  // namespace game
