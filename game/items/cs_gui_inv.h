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

    // Panel buttons
    void f_inv_appear(const std::string& kind) {
        call_log::note("cs_gui_inv.f_inv_appear");
        shown_kind = kind;
    }
    std::string shown_kind;  // the screen last built, empty for none

    // Girlfriend actions, kiss entry and event helpers
    // Whether any bag slot holds the item of that uid.
    static bool f_inv_find(const std::string& uid);
};

}  // namespace game
