#pragma once
// One entry of a seat's clickable menu in the 3D world: a small object with a collider under
// the seat's child "trigger_menu", shown while the player sits there. A click on it, or the
// key E through the manager, runs its action: the common refusals (stamina, her hunger, rain),
// the action's own posture and partner checks, and then either an event question through the
// message box, answered by the manager's request dispatcher, or the cafe menu book or piano
// practice at once.
#include <string>

#include "engine/scene/component.h"

namespace game {

class cs_trigger_menu : public engine::component {
public:
    std::string action = "none";  // "none" makes the entry inert
    bool first_run = true;        // cleared once the menu has hidden itself or been shown

    void on_start() override;
    void on_update() override;

    // Runs the entry's action (the click, and the key E on a seat whose menu shows).
    void f_trigger_action();

    static constexpr float click_reach = 10.0f;  // units from the camera
};

}  // namespace game
