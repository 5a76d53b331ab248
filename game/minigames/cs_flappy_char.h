#pragma once
// The jump game's character: falls, is pushed up by a jump, and reports the columns it runs
// into. The parts are interface rectangles, so contact is their overlap in the game's own
// units, raised once when an overlap begins.
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/rect_transform.h"

namespace game {

class cs_flappy_char : public engine::component {
public:
    engine::ref<engine::object> pf_game;  // the game; set in the scene
    float velocity = 0.0f;                // the character's height on the screen, integrated
    float gravity = -7.0f;
    float jump = 0.0f;  // the push left of the last jump
    engine::ui_rect rect;

    void on_awake() override;
    void on_update() override;

    void f_action();

    // The rectangle of a part in the game's units: its anchored position summed up to the
    // game object, its size scaled. Empty when the part is not under the game.
    static engine::ui_rect f_rect_in(const engine::object& part, const engine::object& game);

private:
    void check_contacts();
    std::vector<engine::ref<engine::object>> touching;
};

}  // namespace game
