#pragma once
// The inventory screen. A placeholder until that work lands: the bag itself works (a free
// slot takes the item), the screen does not.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_gui_inv : public engine::component {
public:
    // Puts the item into the first free bag slot; false when the bag is full.
    bool f_find_empty(const std::string& item);
    void f_inv_disappear() { call_log::note("cs_gui_inv.f_inv_disappear"); }
    // Removes one of the item from the bag.
    void f_inv_delete(const std::string& item);

    // Action button and interaction spots
    std::string shown_kind;  // the kind f_inv_appear last built
    void f_inv_appear(const std::string& kind) {
        shown_kind = kind;
        call_log::note("cs_gui_inv.f_inv_appear");
    }
};

}  // namespace game
