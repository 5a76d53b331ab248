#pragma once
// One item place of the inventory screen: a bag slot, an equipment slot, a rack, wardrobe or
// house place, a cooking place, a counter or the bin. It draws its item, opens the info box on
// a short press and, as the target of a drag, runs the drop rules that write both cells back
// into the shared arrays, dress the wearer and refresh the displays. The screen (cs_gui_inv)
// creates the cells and fills their fields; the pointer relay class_pointer forwards the
// object's pointer events here.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class camera;
}

namespace game {

class cs_inv_cell : public engine::component {
public:
    // The record the screen fills
    engine::vec2 info_pos{0.0f};              // where the info box opens, canvas units
    std::vector<std::string> cell_slot{"0"};  // what it takes; the first is its slot code
    int cell_ref = 0;                         // the entry's index in its backing array
    std::string cell_value = "0";             // a copy of that entry
    int cell_lock = 0;  // 0 free, 1 locked, 2 pulled but never given, 3+ locked unmarked, -1 shown
    engine::ref<engine::object> gui_main;
    engine::ref<engine::camera> camera_gui;
    engine::vec3 remember_pos{0.0f};  // the grab point, in the interface root's canvas units

    void on_start() override;
    void on_update() override;
    void on_fixed_update() override;

    // Pointer and drag
    void f_pointer_down() { f_drag_begin(); }
    void f_pointer_up() { f_drag_end(); }
    void f_pointer_enter();
    void f_pointer_exit();
    void f_drag_begin();
    void f_drag_end();
    bool dragging() const { return drag_active; }

    // The picture
    void f_set_sprite(const std::string& id);
    engine::routine f_set_spr(std::string id);

    // The drop rules, run on the target by the source's release
    void f_drop_receive();

    // The slot code (first element of cell_slot), "0" for a bag cell.
    const std::string& slot_code() const;
    bool is_slot_cell() const { return slot_code() != "0"; }
    // The shared array behind a slot cell for the open screen; the bag for a bag cell.
    static std::span<std::string> backing_array(bool slot_cell);

private:
    bool pointer_local(engine::vec2& out) const;
    void follow_pointer(float dt);

    engine::vec2 start_pos{0.0f};
    engine::vec2 grab_offset{0.0f};  // the cell's home minus the grab point
    bool drag_active = false;
    int drag_counter = 0;  // physics steps since the press, 0 when idle
};

}  // namespace game
