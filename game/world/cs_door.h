#pragma once
// A sliding door (house and wardrobe doors, the cafe door). A request opens a shut door or
// closes an open one; each physics step slides it along its own right-hand direction, and the
// last step snaps it onto its end position. The avatar, the companion, townspeople, the action
// button and the cafe ask it; a player or companion walking into it while it closes reopens it.
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace game {

class cs_door : public engine::component {
public:
    int door_state = 0;           // 0 shut, 1 opening, 2 open, 3 closing
    float move_target = -1.4f;    // metres along the right-hand direction when open; 0 immovable
    std::string door_lock = "0";  // "0" unlocked, "1" locked for good, else the key's uid
    float move_speed = 30.0f;     // physics steps for a full slide

    void on_awake() override;
    void on_fixed_update() override;
    void on_trigger_enter(engine::collider& other) override;

    // A request to open or close; refused while cooling down, immovable or locked.
    void f_door();

    float move_current = 0.0f;  // metres slid so far
    engine::vec3 pos_start{0.0f};
    int cooldown = 0;  // physics steps during which a request is refused
    float move_step = 0.0f;

private:
    void slide_open();
    void slide_shut();
};

}  // namespace game
