#pragma once
// The jump game that plays itself on a computer screen while the companion sits at that desk
// (or on a screen flagged as a phone). Ground and column rows scroll and wrap round, the
// character (cs_flappy_char) falls and jumps, and a crash freezes everything but the clouds
// until a new run starts 2 s later. It changes no stat: it is scenery with its own rules.
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_flappy_game : public engine::component {
public:
    bool gameactive = false;  // started since it was last enabled
    bool gameover = true;
    float scroll_speed = 1.0f;  // set in the scene
    int score = 0;              // gaps passed
    engine::ref<engine::object> game_over, text_score, character;
    engine::ref<engine::object> ground1, ground2, clouds1, clouds2;
    engine::ref<engine::object> col_row1,
        col_row2;        // children "col_top", "col_bottom", "col_score"
    bool phone = false;  // on a phone: no posture check, no jump sound

    void on_enable() override;
    void on_update() override;

    void f_initialize();
    void f_game_start();
    void f_game_action();
    void f_game_over();
    void f_game_score();
    engine::routine f_autoplay();

private:
    void scroll_row(const engine::ref<engine::object>& row, float dx);
};

}  // namespace game
