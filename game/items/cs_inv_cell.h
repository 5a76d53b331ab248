#pragma once
// An inventory cell. For now it only takes the pointer relay's calls and notes the last one;
// dragging, dropping and the info box come with the inventory screen.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_inv_cell : public engine::component {
public:
    void f_pointer_down() { note("down"); }
    void f_pointer_up() { note("up"); }
    void f_pointer_enter() { note("enter"); }
    void f_pointer_exit() { note("exit"); }

    std::string last_pointer;  // "down", "up", "enter", "exit" or empty
    int pointer_calls = 0;

private:
    void note(const char* what) {
        last_pointer = what;
        ++pointer_calls;
    }

    // Life cycle, stat effects and interface states
public:
    std::vector<std::string> cell_slot{"0"};  // the categories the cell takes
    std::string cell_value = "0";

    // Title and creation
    void f_set_spr() { call_log::note("cs_inv_cell.f_set_spr"); }
    // Redraws the cell for the value.
    void f_set_sprite(const std::string& value) {
        call_log::note("cs_inv_cell.f_set_sprite");
        cell_value = value;
    }

    // Status pages, info box and event counters
    float info_pos_x = 0.0f, info_pos_y = 0.0f;  // where its info box goes
    int cell_lock = 0;                           // above 2: locked, the number shown
};

}  // namespace game
